// Deaths on the track: obstacles, fragile parts, a boosting crowd smashing
// destroyable obstacles, enemy bullets with the blood limiter, and the death
// effect in each side's colours. Physics steps as in the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrowdFixture.h"
#include "crowd/AllyCollidingHandler.h"
#include "crowd/BloodFXDelayer.h"
#include "crowd/CharactersDeathFX.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/tween/Tweens.h"

namespace {

using eng::GameObject;
using eng::Vec3;

class Hazards : public test::CrowdFixture {
  protected:
    // An obstacle root (tagged `rootTag`) with one deadly box part tagged `partTag`.
    GameObject* Obstacle(Vec3 at, Vec3 size, const char* partTag,
                         const char* rootTag = "Untagged") {
        GameObject* root = eng::GameObject::Create("Obstacle");
        root->SetTag(rootTag);
        root->transform().SetPosition(at);
        // The part is a child, so the deadly tag sits on the collider a soldier meets while the
        // destroyable tag sits on the root above it.
        GameObject* part = eng::GameObject::Create("Blade", &root->transform());
        part->SetTag(partTag);
        auto* box = part->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        // With the centre at y = 1, a box 2 high reaches from the ground to y = 2.
        box->center = Vec3(0, 1, 0);
        return root;
    }
    // Returns the first active object whose name starts with "DeathFX", or null when there is
    // none. The visit covers the whole scene, so the check on `found` keeps later matches from
    // replacing the first.
    GameObject* DeathEffect() {
        GameObject* found = nullptr;
        engine.scene().ForEachObject([&](GameObject& go) {
            if (!found && go.name.rfind("DeathFX", 0) == 0 && go.activeInHierarchy()) {
                found = &go;
            }
        });
        return found;
    }
};

TEST_F(Hazards, ObstaclesAgainstPlainBoostingAndJumpingCrowds) {
    struct Case {
        const char* name;
        const char* part;
        bool destroyable;
        bool boosting;
        bool jumping;
        size_t survivors;
        bool obstacleGone;
    };
    const char* deadly = Utilities::OBSTACLE_STANDARD_COLLIDER_TAG;
    const char* fragile = Utilities::FRAGILE_OBSTACLE_STANDARD_COLLIDER;
    // Boosting saves the crowd from a standard part and destroys the obstacle only if its root is
    // tagged destroyable. Jumping saves the crowd too but leaves the obstacle standing. A fragile
    // part kills in both states.
    const Case cases[] = {
        {"plain obstacle", deadly, false, false, false, 0, false},
        {"plain obstacle, boosting", deadly, false, true, false, 3, false},
        {"destroyable, boosting", deadly, true, true, false, 3, true},
        {"destroyable, jumping", deadly, true, false, true, 3, false},
        {"fragile, boosting", fragile, false, true, false, 0, false},
        {"fragile, jumping", fragile, false, false, true, 0, false},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto members = Members({{-1, 0, 0}, {0, 0, 0.5f}, {1, 0, 0}});
        if (c.boosting) {
            movement->StartBoosting();
        }
        for (GameObject* m : members) {
            auto* status = m->GetComponent<AllyStatus>();
            // Or-ing keeps flags that are already set. Assigning c.jumping directly would clear,
            // in the boosting cases, any protection that StartBoosting gave the members.
            status->jumping = status->jumping || c.jumping;
            status->invulnerable = status->invulnerable || c.jumping;
        }
        // A Ref reads as null once its object is destroyed, which is how the check below sees that
        // the obstacle is gone. The box spans x from -3 to 3, so it covers the members at -1, 0
        // and 1.
        eng::Ref<GameObject> obstacle =
            Obstacle({0, 0, 0}, {6, 2, 2}, c.part,
                     c.destroyable ? Utilities::DESTROYABLE_OBSTACLE_TAG : "Untagged");
        Frames(3);
        EXPECT_EQ(crowd->AlliesCrowd().size(), c.survivors);
        EXPECT_EQ(dead->transform().childCount(), 3 - c.survivors);
        EXPECT_EQ(Count("DeathFX"), 3 - c.survivors) << "one effect per death";
        EXPECT_EQ(obstacle.get() == nullptr, c.obstacleGone);
        EXPECT_EQ(Count("Destruction"), c.obstacleGone ? 1u : 0u)
            << "one blast, not one per soldier";

        // Clear the stage for the next case.
        Frames(300);
        eng::Destroy(obstacle);
        crowd->Reset();
        for (eng::Transform* t : crowdObject->transform().children()) {
            t->SetParent(nullptr);
            eng::Destroy(&t->gameObject());
        }
        crowd->UpdateAllCrowdData();
        // The flag is cleared by hand; otherwise a boosting case would carry its protection into
        // the next one.
        movement->boosting = false;
        Frames(2);
    }
}

// A neutral where an obstacle sweeps dies in the neutral colours; the crowd
// is not told and its join trigger goes, so its body gathers no one.
TEST_F(Hazards, ANeutralInASweepDiesWithTheNeutralColours) {
    Begin();
    Members({{0, 0, 0}, {1, 0, 0}});
    GameObject* neutral = Neutral({10, 0, 20});
    // The saw moves along z = 20 while the crowd stands at z = 0, so only the neutral is in its
    // way.
    GameObject* saw = Obstacle({4, 0, 20}, {1, 2, 1}, Utilities::OBSTACLE_STANDARD_COLLIDER_TAG);
    // Ten units in half a second average a third of a unit per frame. That is less than the saw's
    // width of 1, so it cannot skip over the neutral at x = 10.
    eng::DOMoveX(saw->transform(), 14.0f, 0.5f);
    // The death message is looked for with Debug output switched on. The level is global, so it
    // goes back to Info after the capture.
    eng::Log::SetLevel(eng::Log::Level::Debug);
    eng::Log::BeginCapture();
    Frames(40);
    const std::string log = eng::Log::EndCapture();
    eng::Log::SetLevel(eng::Log::Level::Info);

    EXPECT_EQ(crowd->AlliesCrowd().size(), 2u);
    EXPECT_EQ(dead->transform().childCount(), 0u);
    EXPECT_FALSE(neutral->transform().GetChild(0)->gameObject().activeSelf()) << "body hidden";
    EXPECT_FALSE(neutral->transform()
                     .GetChild(1)
                     ->gameObject()
                     .GetComponent<eng::CapsuleCollider>()
                     ->enabled());
    EXPECT_FALSE(neutral->transform().GetChild(2)->gameObject().activeSelf());
    EXPECT_NE(log.find("Neutral Soldier(Clone) died at (10.0, 0.0, 20.0)"), std::string::npos)
        << log;

    GameObject* fx = DeathEffect();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().position(), Vec3(10, 0, 20));
    const auto* death = neutral->GetComponent<CharactersDeathFX>();
    EXPECT_EQ(fx->GetComponent<eng::ParticleSystem>()->startColor.min, death->neutralChar1->color);
    EXPECT_EQ(fx->transform()
                  .GetChild(0)
                  ->gameObject()
                  .GetComponent<eng::ParticleSystem>()
                  ->startColor.min,
              death->neutralChar2->color);
    // The Ref is taken while the body still exists, so it can be asked later whether the object is
    // gone. The neutral died during the 40 frames above, which adds slack to the 4 s wait.
    eng::Ref<GameObject> body = neutral;
    Frames(4 * 60 + 5);
    EXPECT_EQ(body.get(), nullptr) << "the body goes 4 s later";
}

// The side's colours and what becomes of the body, for each kind of death.
TEST_F(Hazards, TheDeathEffectWearsTheSidesColoursAndRemovesTheBody) {
    struct Case {
        CharactersDeathFX::CharType type;
        // Pointers to members name the two material fields a kind of death uses, so one loop can
        // compare the effect with the fields of the soldier at hand.
        std::shared_ptr<eng::Material> CharactersDeathFX::*first;
        std::shared_ptr<eng::Material> CharactersDeathFX::*second;
    };
    const Case cases[] = {
        {CharactersDeathFX::CharType::Neutral, &CharactersDeathFX::neutralChar1,
         &CharactersDeathFX::neutralChar2},
        {CharactersDeathFX::CharType::Allied, &CharactersDeathFX::alliedChar1,
         &CharactersDeathFX::alliedChar2},
        {CharactersDeathFX::CharType::Enemy, &CharactersDeathFX::enemyChar1,
         &CharactersDeathFX::enemyChar2},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The same neutral soldier serves all three cases: the colours have to follow the type
        // passed to DisplayDeathFX, not the kind of soldier that shows it.
        GameObject* soldier = Neutral({0, 0, 30});
        auto* death = soldier->GetComponent<CharactersDeathFX>();
        // The scale has to be set before the effect is displayed, since the effect's size is
        // checked right after the call.
        death->fxScale = 1.5f;
        death->DisplayDeathFX(c.type);
        GameObject* fx = DeathEffect();
        ASSERT_NE(fx, nullptr);
        // Without a parent, the effect stays visible when the soldier's body is hidden.
        EXPECT_EQ(fx->transform().parent(), nullptr);
        EXPECT_EQ(fx->transform().localScale(), Vec3(1.5f));
        auto* root = fx->GetComponent<eng::ParticleSystem>();
        EXPECT_EQ(root->startColor.min, (death->*c.first)->color);
        EXPECT_EQ(fx->transform()
                      .GetChild(0)
                      ->gameObject()
                      .GetComponent<eng::ParticleSystem>()
                      ->startColor.max,
                  (death->*c.second)->color);
        Frames(2);
        EXPECT_GT(root->particleCount(), 10) << "a splash a player notices";
        EXPECT_FALSE(soldier->transform().GetChild(0)->gameObject().activeSelf());
        eng::Ref<GameObject> body = soldier;
        eng::Ref<GameObject> effect = fx;
        // With the two frames above this makes 92 frames, about 1.53 s. The particles are over by
        // then but the effect object still exists, so `root` can still be read.
        Frames(90);
        EXPECT_EQ(root->particleCount(), 0) << "over within 1.5 s";
        // The total becomes 2 + 90 + 152 = 244 frames, just past 4 s. The old effect has to be
        // gone before the next case, or DeathEffect could return it instead of the new one.
        Frames(4 * 60 - 90 + 2);
        EXPECT_EQ(body.get(), nullptr);
        EXPECT_EQ(effect.get(), nullptr);
    }
}

// Ten bullets hitting ten soldiers in one step: one blood effect, every bullet gone.
TEST_F(Hazards, TenBulletsInOneStepBleedOnce) {
    Begin();
    std::vector<Vec3> spots;
    for (int i = 0; i < 10; ++i) {
        // The soldiers stand one unit apart from x = -4.5 to 4.5. A bullet of radius 0.1 therefore
        // meets just its own soldier.
        spots.push_back({-4.5f + i, 0, 0});
    }
    Members(spots);
    std::vector<GameObject*> bullets;
    for (const Vec3& p : spots) {
        GameObject* b = eng::GameObject::Create("Bullet");
        b->SetLayer(GameLayers::ENEMY_BULLET);
        b->transform().SetPosition(p + Vec3(0, 1, 0));
        auto* s = b->AddComponent<eng::SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.1f;
        bullets.push_back(b);
    }
    Frames(2);
    EXPECT_EQ(Count("Blood"), 1u);
    EXPECT_EQ(blood->PlayingAllyBloodFx(), 1);
    for (GameObject* b : bullets) {
        EXPECT_FALSE(b->activeSelf()) << "back to the pool at once";
    }
    EXPECT_EQ(crowd->AlliesCrowd().size(), 10u) << "bullets on the track only bleed";
}

// Without a blood limiter in the scene, hits play no blood and the missing
// limiter is reported once, not on every hit; one added later is found.
TEST_F(Hazards, BulletsWithoutABloodLimiterWarnOnceAndFindALaterOne) {
    // The limiter is removed before the run begins, so the crowd never has one to find until the
    // test adds it.
    eng::Destroy(blood);
    Begin();
    std::vector<Vec3> spots;
    for (int i = 0; i < 5; ++i) {
        spots.push_back({-2.0f + i, 0, 0});
    }
    Members(spots);
    // Fires one new bullet at each of the five soldiers and lets the hits land. Four volleys make
    // 20 hits, against which a single warning is expected.
    auto volley = [&] {
        for (const Vec3& p : spots) {
            GameObject* b = eng::GameObject::Create("Bullet");
            b->SetLayer(GameLayers::ENEMY_BULLET);
            b->transform().SetPosition(p + Vec3(0, 1, 0));
            auto* s = b->AddComponent<eng::SphereCollider>();
            s->isTrigger = true;
            s->radius = 0.1f;
        }
        Frames(2);
    };
    eng::Log::BeginCapture();
    for (int i = 0; i < 4; ++i) {
        volley();
    }
    const std::string log = eng::Log::EndCapture();
    EXPECT_EQ(Count("Blood"), 0u);
    size_t warnings = 0;
    // Counts the matches by searching again from one character past the last one.
    for (size_t at = log.find("no BloodFXDelayer"); at != std::string::npos;
         at = log.find("no BloodFXDelayer", at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 1u) << log;

    auto* later = eng::GameObject::Create("Limiter")->AddComponent<BloodFXDelayer>();
    // Just over a second passes before the next volley, so the new limiter need not be noticed at
    // once.
    Frames(70);
    volley();
    EXPECT_EQ(later->PlayingAllyBloodFx(), 1);
    EXPECT_EQ(Count("Blood"), 1u);
}

// The last member dying on an obstacle: the game-over path runs and its death
// effect still plays.
TEST_F(Hazards, TheLastMemberDyingOnAnObstacleEndsTheRunAndStillShowsItsDeath) {
    Begin();
    Members({{0, 0, 0}});
    eng::Log::SetLevel(eng::Log::Level::Debug);
    eng::Log::BeginCapture();
    // The obstacle is placed after the capture starts, so the game-over message that follows the
    // death falls inside it.
    Obstacle({0, 0, 0}, {2, 2, 2}, Utilities::OBSTACLE_STANDARD_COLLIDER_TAG);
    Frames(3);
    const std::string log = eng::Log::EndCapture();
    eng::Log::SetLevel(eng::Log::Level::Info);
    EXPECT_TRUE(crowd->AlliesCrowd().empty());
    EXPECT_NE(log.find("game over"), std::string::npos);
    GameObject* fx = DeathEffect();
    ASSERT_NE(fx, nullptr);
    auto* ps = fx->GetComponent<eng::ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    // No pointer to the soldier is kept here, so the expected colour comes from the material's
    // name and not from its component.
    EXPECT_EQ(ps->startColor.min, eng::Material::Find("DeathAllied1")->color);
}

}  // namespace
