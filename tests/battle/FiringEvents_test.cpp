/*
 * Calls the animation events of both teams' soldiers and checks what leaves the gun: a bullet or
 * rocket, its place, direction and layer, and the muzzle flash. Shooter builds a soldier whose
 * animator is off, so a shot comes from the event a test calls; one test keeps the animator on to
 * show that the clip reaches the same event. Bullets come from a template set on the receiver or,
 * without one, from the pool. Templates have to be set and a step taken before an event is called.
 * New shots are recognised by comparing counts before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "BattleFixture.h"
#include "battle/AlliesAnimationEventHandle.h"
#include "battle/BulletController.h"
#include "battle/EnemyAnimationEvent.h"
#include "battle/EnemyTroopAnimator.h"
#include "battle/PoolingBullet.h"
#include "battle/RocketController.h"
#include "game/AudioManager.h"
#include "game/SoldierModel.h"
#include "platform/render/particles/ParticleSystem.h"

namespace {

using test::BattleTest;

class FiringEvents : public BattleTest {
  protected:
    FiringEvents() {
        // Made among the templates and not in the scene, so searches for bullets and rockets find
        // fired copies but not these two.
        bullet = engine->templates().CreateObject("Bullet");
        bullet->AddComponent<BulletController>();
        rocket = engine->templates().CreateObject("Rocket");
        rocket->AddComponent<RocketController>();
    }

    // A soldier of `team` with the boss's model (every gun holder and fire point).
    eng::GameObject* Shooter(SoldierTeam team, const eng::Vec3& at, float yaw) {
        eng::GameObject* root = eng::GameObject::Create("Shooter");
        root->transform().SetPositionAndRotation(at, eng::Euler(0, yaw, 0));
        eng::GameObject* model = SoldierModel::Build(&root->transform(), {team, "Boss", true});
        model->GetComponent<eng::Animator>()->SetEnabled(false);  // the test calls the events
        // The second pistol is switched on because PlayDualHandGun2 fires from a point beneath it.
        model->transform().GetChild(SoldierModel::kSecondPistolChild)->gameObject().SetActive(true);
        return model;
    }
    // The path has to exist under the model, as the result of Find is used without a check.
    static eng::GameObject& At(eng::GameObject* model, const char* path) {
        return model->transform().Find(path)->gameObject();
    }
    static bool Flashing(eng::GameObject& point) {
        // The muzzle effect is the first child of the fire point, so the order of children under
        // it matters here.
        return point.transform()
            .GetChild(0)
            ->gameObject()
            .GetComponent<eng::ParticleSystem>()
            ->isPlaying();
    }
    static std::vector<BulletController*> Bullets() {
        return eng::FindObjectsOfType<BulletController>();
    }

    eng::GameObject* bullet = nullptr;
    eng::GameObject* rocket = nullptr;
};

struct EnemyEvent {
    const char* name;
    const char* point;  // the fire point it shoots from
    bool rocket;
};

TEST_F(FiringEvents, EveryEnemyEventShootsFromItsFirePointOnTheEnemyBulletLayer) {
    const EnemyEvent events[] = {
        {"PlayPistolFX", "GunHolder/FirePoint", false},
        {"PlayShotGunFX", "GunHolder/FirePoint", false},
        {"PlayRifleGunFX", "GunHolder/FirePoint", false},
        {"PlayMachineGunFX", "GunHolder/FirePoint", false},
        {"PlayDualHandGun1", "GunHolder/FirePoint", false},
        {"PlayDualHandGun2", "SecondPistol/FirePoint1", false},
        {"PlayRocketFX", "GunHolder/FirePointRocket", true},
        {"PlayCanonGunFX", "GunHolder/FirePointRocket", true},
    };
    // A crowd for the rockets to aim at.
    BaseEnemyObj* target = Member("Main Player", {3, 0, 20});
    // Rockets take their target from the battle's own crowd list, which Member does not fill; left
    // empty, the rocket events would do nothing.
    battle->allyCrowd = {target};
    for (const EnemyEvent& e : events) {
        eng::GameObject* model = Shooter(SoldierTeam::Enemy, {0, 0, 40}, 180);
        auto* events = model->AddComponent<EnemyAnimationEvent>();
        events->bulletTemplate = bullet;
        events->rocketTemplate = rocket;
        // The step lets the new receiver start up, and the counts are taken after it. Shots from
        // earlier rows may still be flying, so the checks expect one more than before and not a
        // fixed number.
        Step();
        const size_t before = Bullets().size();
        const size_t rocketsBefore = eng::FindObjectsOfType<RocketController>().size();
        events->OnAnimationEvent(e.name);
        eng::GameObject& point = At(model, e.point);
        EXPECT_TRUE(Flashing(point)) << e.name << ": the muzzle of its fire point";
        if (e.rocket) {
            auto rockets = eng::FindObjectsOfType<RocketController>();
            ASSERT_EQ(rockets.size(), rocketsBefore + 1) << e.name;
            EXPECT_LT(
                eng::Distance(rockets.back()->transform().position(), point.transform().position()),
                1e-4f);
            // A rocket event must not fire a bullet as well; the remaining checks concern bullets,
            // so the row ends here.
            EXPECT_EQ(Bullets().size(), before) << e.name;
            continue;
        }
        auto bullets = Bullets();
        ASSERT_EQ(bullets.size(), before + 1) << e.name;
        const eng::GameObject& shot = bullets.back()->gameObject();
        EXPECT_EQ(shot.layer(), 15) << e.name << ": \"EnemyBullet\"";
        EXPECT_LT(eng::Distance(shot.transform().position(), point.transform().position()), 1e-4f)
            << e.name;
        // A dot product above 0.999 allows the two directions to differ by about 2.5 degrees.
        EXPECT_GT(glm::dot(shot.transform().forward(), point.transform().forward()), 0.999f)
            << e.name << ": along the barrel";
        // Both sides are true for PlayPistolFX and false for the other bullet events: the pistol
        // leaves gun null, the others must set it. Each row has a fresh receiver, so no earlier
        // event can have filled it.
        EXPECT_EQ(events->gun.get() == nullptr, std::string(e.name) == "PlayPistolFX")
            << e.name << ": the gun holder is remembered by the bursts";
    }
}

TEST_F(FiringEvents, ARocketWithNoCrowdLeftDoesNothingAtAll) {
    eng::GameObject* model = Shooter(SoldierTeam::Enemy, {0, 0, 40}, 180);
    auto* events = model->AddComponent<EnemyAnimationEvent>();
    events->rocketTemplate = rocket;
    Member("Main Player", {0, 0, 10});
    Step();
    // The member added above belongs to the crowd but not to the battle's list, and that list
    // decides whether a rocket has a target.
    ASSERT_TRUE(battle->allyCrowd.empty());
    events->PlayRocketFX();
    events->PlayCanonGunFX();
    EXPECT_TRUE(eng::FindObjectsOfType<RocketController>().empty());
    EXPECT_FALSE(Flashing(At(model, "GunHolder/FirePointRocket")));
}

TEST_F(FiringEvents, TheCrowdsEventsShootOnTheAllyBulletLayer) {
    // Despite its name, PlayGunSound is expected to fire a bullet and flash just as PlayPistolFX
    // does.
    for (const char* name : {"PlayPistolFX", "PlayGunSound"}) {
        eng::GameObject* model = Shooter(SoldierTeam::Ally, {0, 0, 26}, 0);
        auto* events = model->AddComponent<AlliesAnimationEventHandle>();
        events->bulletTemplate = bullet;
        Step();
        // The test never assigns firePoint; the receiver has found it on its own by the end of the
        // first step.
        EXPECT_EQ(events->firePoint.get(), &At(model, "GunHolder/FirePoint"));
        const size_t before = Bullets().size();
        events->OnAnimationEvent(name);
        EXPECT_TRUE(Flashing(At(model, "GunHolder/FirePoint"))) << name;
        auto bullets = Bullets();
        ASSERT_EQ(bullets.size(), before + 1) << name;
        EXPECT_EQ(bullets.back()->gameObject().layer(), 14) << name << ": \"AllyBullet\"";
        EXPECT_GT(bullets.back()->transform().forward().z, 0.99f);
    }
}

TEST_F(FiringEvents, APistolShotOverTheSoundLimitStillFires) {
    eng::GameObject* audioObject = eng::GameObject::Create("Audio");
    auto* audio = audioObject->AddComponent<AudioManager>();
    AudioManager::Instance = audio;
    // Starts the counter at the limit, so both pistol shots below fall over it: two bullets must
    // still appear while the count stays at 20.
    audio->count4PlayFireEndgame = 20;
    eng::GameObject* ally = Shooter(SoldierTeam::Ally, {0, 0, 26}, 0);
    ally->AddComponent<AlliesAnimationEventHandle>()->bulletTemplate = bullet;
    eng::GameObject* enemy = Shooter(SoldierTeam::Enemy, {0, 0, 40}, 180);
    enemy->AddComponent<EnemyAnimationEvent>()->bulletTemplate = bullet;
    Step();
    ally->GetComponent<AlliesAnimationEventHandle>()->PlayPistolFX();
    enemy->GetComponent<EnemyAnimationEvent>()->PlayPistolFX();
    EXPECT_EQ(Bullets().size(), 2u);
    EXPECT_EQ(audio->count4PlayFireEndgame, 20) << "the 21st shot is silent";
    // Instance is static and would otherwise still point at this test's audio manager when the
    // next test runs.
    AudioManager::Instance = nullptr;
}

// The shooting clips call the events on the model, where the receiver sits.
TEST_F(FiringEvents, TheTroopsShootingClipFiresThePistolEvent) {
    eng::GameObject* root = eng::GameObject::Create("Defender");
    root->transform().SetEulerAngles({0, 180, 0});
    // Here the animator stays enabled, since the clip itself has to raise the event. The receiver
    // sits on the model, while the troop animator that starts the clip sits on the root.
    eng::GameObject* model = SoldierModel::Build(&root->transform(), {SoldierTeam::Enemy});
    model->AddComponent<EnemyAnimationEvent>()->bulletTemplate = bullet;
    auto* troop = root->AddComponent<EnemyTroopAnimator>();
    Step();
    troop->OnShoot1Trigger(true);
    // Thirty steps give the clip time to reach its event. How many shots fall in that time is left
    // open, hence at least one.
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_GE(Bullets().size(), 1u);
    for (BulletController* b : Bullets()) {
        EXPECT_EQ(b->gameObject().layer(), 15);
    }
}

TEST_F(FiringEvents, BulletsComeThroughThePool) {
    eng::GameObject* poolObject = eng::GameObject::Create("PoolingBullet");
    // The pool is kept inactive while it gets its template, so the template is already there when
    // enabling sets it up.
    poolObject->SetActive(false);
    poolObject->AddComponent<PoolingBullet>()->bulletTemplate = bullet;
    poolObject->SetActive(true);
    ASSERT_NE(PoolingBullet::Instance.get(), nullptr) << "the pool registers itself when enabled";
    eng::GameObject* model = Shooter(SoldierTeam::Enemy, {0, 0, 40}, 180);
    model->AddComponent<EnemyAnimationEvent>();  // no template of its own: the pool's
    Step();
    // Counted after the pool has been set up, so the difference shows the one bullet handed out by
    // the event.
    const size_t pooled = Bullets().size();
    model->GetComponent<EnemyAnimationEvent>()->PlayMachineGunFX();
    auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), pooled + 1) << "one of the pool's, handed out";
    const BulletController* shot = nullptr;
    // The shot is picked by being active and on layer 15, not by its place in the list, because a
    // pooled bullet need not come last.
    for (BulletController* b : bullets) {
        if (b->gameObject().activeInHierarchy() && b->gameObject().layer() == 15) {
            shot = b;
        }
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->transform().parent(), &poolObject->transform());
    // The shooter's yaw of 180 turns forward to -z, so a straight shot has a dir.z close to -1.
    EXPECT_LT(shot->dir.z, -0.99f) << "flies along the enemy's fire point";
}

}  // namespace
