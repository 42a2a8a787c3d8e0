// The crowd's character animators: each trigger cross-fades to its state with
// its random start offset, a repeated trigger does nothing, a soldier in the
// air keeps its jump pose, and the hero's states carry its gun's prefix.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/AllyTroopAnimator.h"
#include "battle/HeroAnimator.h"
#include "battle/HeroEquipment.h"
#include "crowd/AllyStatus.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/animation/Animator.h"

namespace {

using Trigger = std::function<void(CharacterAnimator&, bool)>;

struct Row {
    const char* name;
    Trigger trigger;
    AnimationStates state;
    const char* stateName;  // plain; the hero's get "Rifle_" in front
    float troopOffset;      // maxOffset when not instant; < 0: not a troop trigger
    float heroOffset;       // < 0: not a hero trigger
    bool airborneIgnored;
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"run", [](CharacterAnimator& a, bool i) { a.OnRunTrigger(i); },
         AnimationStates::Running_Straight, "Run", 1.0f, 0.0f, true},
        {"shoot1", [](CharacterAnimator& a, bool i) { a.OnShoot1Trigger(i); },
         AnimationStates::Shooting_1, "Shoot1", 0.7f, 0.0f, false},
        {"new-style run", [](CharacterAnimator& a, bool i) { a.OnRunNewStyleTrigger(i); },
         AnimationStates::Running_New_Style, "Run_New_Style", 1.0f, 0.5f, true},
        {"dance", [](CharacterAnimator& a, bool i) { a.OnDanceTrigger(i); },
         AnimationStates::Dancing, "Dance", 0.5f, 0.0f, false},
        {"idle", [](CharacterAnimator& a, bool i) { a.OnIdleTrigger(i); }, AnimationStates::Idle,
         "Idle", 1.0f, 0.0f, true},
        {"shoot2", [](CharacterAnimator& a, bool i) { a.OnShoot2Trigger(i); },
         AnimationStates::Shooting_2, "Shoot2", 0.7f, -1.0f, false},
        {"flip", [](CharacterAnimator& a, bool i) { a.OnFlipTrigger(i); },
         AnimationStates::Flipping, "Flip", 0.6f, 0.0f, false},
        {"show off",
         [](CharacterAnimator& a, bool) { static_cast<HeroAnimator&>(a).ShowOffWeapon(); },
         AnimationStates::ShowingOff, "ShowOff", -1.0f, 0.0f, false},
    };
    return rows;
}

class Animators : public ::testing::Test {
  protected:
    eng::Engine engine;

    CharacterAnimator* Soldier(bool hero) {
        eng::GameObject* tmpl =
            eng::Prefabs::Get(hero ? "prefabs/MainPlayer" : "prefabs/NeutralSoldier");
        EXPECT_NE(tmpl, nullptr);
        eng::GameObject* s = eng::Instantiate(*tmpl);
        engine.Step(1.0f / 60.0f);
        return s->GetComponent<CharacterAnimator>();
    }
    static eng::Animator& Controller(CharacterAnimator& a) {
        return *a.transform().GetChild(0)->gameObject().GetComponent<eng::Animator>();
    }
    // The state being faded to (or playing), and where it started.
    static eng::AnimatorStateInfo Heading(CharacterAnimator& a) {
        eng::Animator& anim = Controller(a);
        return anim.IsInTransition(0) ? anim.GetNextAnimatorStateInfo(0)
                                      : anim.GetCurrentAnimatorStateInfo(0);
    }
};

// Every trigger fades to its state starting at a normalised time drawn from
// the cosmetic stream in [0, maxOffset]; instantAct starts it at 0.
TEST_F(Animators, EachTriggerFadesToItsStateWithItsOffset) {
    for (bool hero : {false, true}) {
        for (bool instant : {false, true}) {
            SCOPED_TRACE(std::string(hero ? "hero" : "troop") + (instant ? ", instant" : ""));
            CharacterAnimator* a = Soldier(hero);
            for (const Row& r : Rows()) {
                const float maxOffset = hero ? r.heroOffset : r.troopOffset;
                if (maxOffset < 0.0f) {
                    continue;
                }
                SCOPED_TRACE(r.name);
                eng::Rng predict = eng::Random::Cosmetic();
                const float expected =
                    instant || maxOffset == 0.0f ? 0.0f : predict.Range(0.0f, maxOffset);
                r.trigger(*a, instant);
                EXPECT_EQ(a->currentState, r.state);
                eng::AnimatorStateInfo info = Heading(*a);
                EXPECT_EQ(info.name, std::string(hero ? "Rifle_" : "") + r.stateName);
                EXPECT_FLOAT_EQ(info.normalizedTime, expected);
                EXPECT_TRUE(Controller(*a).IsInTransition(0));
                engine.Run(30, 1.0f / 60.0f);
            }
        }
    }
}

// A repeated trigger does nothing at all (not even a draw of the offset); a
// different trigger in between makes it play again.
TEST_F(Animators, ARepeatedTriggerDoesNothing) {
    for (bool hero : {false, true}) {
        SCOPED_TRACE(hero ? "hero" : "troop");
        CharacterAnimator* a = Soldier(hero);
        a->OnRunTrigger(false);
        engine.Run(2, 1.0f / 60.0f);
        const eng::AnimatorStateInfo before = Heading(*a);
        eng::Rng untouched = eng::Random::Cosmetic();
        a->OnRunTrigger(false);
        EXPECT_EQ(eng::Random::Cosmetic().Next(), untouched.Next()) << "no offset was drawn";
        EXPECT_EQ(Heading(*a).normalizedTime, before.normalizedTime);

        a->OnIdleTrigger(false);
        engine.Run(30, 1.0f / 60.0f);
        a->OnRunTrigger(true);
        EXPECT_TRUE(Controller(*a).IsInTransition(0));
        EXPECT_EQ(Heading(*a).name, hero ? "Rifle_Run" : "Run");
        EXPECT_EQ(Heading(*a).normalizedTime, 0.0f);
    }
}

// In the air idle and both runs are ignored; shooting, dancing and flipping
// still play.
TEST_F(Animators, ASoldierInTheAirKeepsItsJumpPose) {
    for (bool hero : {false, true}) {
        SCOPED_TRACE(hero ? "hero" : "troop");
        CharacterAnimator* a = Soldier(hero);
        a->GetComponent<AllyStatus>()->jumping = true;
        for (const Row& r : Rows()) {
            if ((hero ? r.heroOffset : r.troopOffset) < 0.0f) {
                continue;
            }
            SCOPED_TRACE(r.name);
            const AnimationStates before = a->currentState;
            r.trigger(*a, false);
            EXPECT_EQ(a->currentState, r.airborneIgnored ? before : r.state);
            engine.Run(30, 1.0f / 60.0f);
        }
    }
}

// The hero's gun picks its prefix: AUG runs as AUG_Run, every other gun as Rifle_Run.
TEST_F(Animators, TheHerosGunPicksItsStatePrefix) {
    struct Case {
        HeroGuns gun;
        const char* run;
    };
    const Case cases[] = {{HeroGuns::AK47, "Rifle_Run"},
                          {HeroGuns::AUG, "AUG_Run"},
                          {HeroGuns::AKS, "Rifle_Run"},
                          {HeroGuns::M4, "Rifle_Run"}};
    auto* hero = static_cast<HeroAnimator*>(Soldier(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        hero->GetComponent<HeroEquipment>()->currentGun = c.gun;
        hero->UpdateGun();
        EXPECT_EQ(hero->currentGun, c.gun);
        hero->OnRunTrigger(false);
        EXPECT_EQ(Heading(*hero).name, c.run);
        engine.Run(30, 1.0f / 60.0f);
        hero->OnDanceTrigger(false);  // leave the run, so the next case runs again
        engine.Run(30, 1.0f / 60.0f);
    }
}

// The hero has no second shooting animation: the trigger changes nothing.
TEST_F(Animators, TheHeroIgnoresTheSecondShootingTrigger) {
    CharacterAnimator* hero = Soldier(true);
    hero->OnShoot1Trigger(false);
    engine.Run(30, 1.0f / 60.0f);
    hero->OnShoot2Trigger(false);
    EXPECT_EQ(hero->currentState, AnimationStates::Shooting_1);
    EXPECT_EQ(Heading(*hero).name, "Rifle_Shoot1");
}

}  // namespace
