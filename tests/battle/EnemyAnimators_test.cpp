/*
 * Checks the animators of the enemy troops and the boss on soldiers built in code. A trigger sets
 * currentState and fades the model's animator to a state, which the tests read back through
 * Heading. Troops start that state at a random offset unless told to be instant, while the boss
 * starts at 0 and puts its gun's prefix before the state's name. That gun is picked by
 * BossEquipment from the level or from the saved memGunBoss, a static that carries over from one
 * boss to the next unless it is set again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/BossAnimator.h"
#include "battle/BossEquipment.h"
#include "battle/EnemyTroopAnimator.h"
#include "game/SoldierModel.h"
#include "platform/render/MeshRenderer.h"

namespace {

using tolvo::sdk::PrefsUtil;

class EnemyAnimators : public ::testing::Test {
  protected:
    EnemyAnimators() {
        eng::EngineConfig config;
        config.dataDir = dir.file("data");
        engine = std::make_unique<eng::Engine>(config);
        eng::Random::Seed(5);
    }

    // Does not step the engine, unlike Boss: the caller has to run a frame before the troop is in
    // its idle state.
    template <class A>
    A* Soldier(const char* controller) {
        eng::GameObject* root = eng::GameObject::Create("Soldier");
        SoldierModel::Build(&root->transform(), {SoldierTeam::Enemy, controller, false});
        return root->AddComponent<A>();
    }

    // The order matters: the saved gun and the list of meshes must be in place before the step, in
    // which the equipment picks its gun. A savedGun of -1 means none is saved, so the level
    // decides.
    BossAnimator* Boss(int savedGun) {
        PrefsUtil::memGunBoss = savedGun;
        eng::GameObject* root = eng::GameObject::Create("Boss");
        SoldierModel::Build(&root->transform(), {SoldierTeam::Enemy, "Boss", false});
        auto* animator = root->AddComponent<BossAnimator>();
        auto* equipment = root->AddComponent<BossEquipment>();
        equipment->luxuryGuns = Guns();
        engine->Step(1.0f / 60.0f);
        return animator;
    }

    // The order is that of the gun indices, so index 1 is the rifle. Tests compare meshes by
    // pointer across separate calls, which needs GunMesh to give the same mesh for the same name.
    static std::vector<std::shared_ptr<eng::Mesh>> Guns() {
        std::vector<std::shared_ptr<eng::Mesh>> guns;
        for (const char* n : {"SoldierPistol", "SoldierRifle", "SoldierShotgun", "SoldierGatling",
                              "SoldierBazooka", "SoldierCanon"}) {
            guns.push_back(SoldierModel::GunMesh(n));
        }
        return guns;
    }

    // The state the animator is heading to now, and the time it starts at.
    static eng::AnimatorStateInfo Heading(const CharacterAnimator& a) {
        // Outside a cross-fade the next state has an empty name, and the current state is the one
        // to report.
        eng::AnimatorStateInfo next = a.selfAnimator->GetNextAnimatorStateInfo(0);
        return next.name.empty() ? a.selfAnimator->GetCurrentAnimatorStateInfo(0) : next;
    }

    test::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
};

struct TroopCase {
    const char* name;
    std::function<void(CharacterAnimator&, bool)> trigger;
    const char* state;
    AnimationStates value;
    float maxOffset;
};

TEST_F(EnemyAnimators, TroopTriggersPlayTheirStateWithTheirOffset) {
    const TroopCase cases[] = {
        {"idle", [](CharacterAnimator& a, bool i) { a.OnIdleTrigger(i); }, "Idle",
         AnimationStates::Idle, 1.0f},
        {"run", [](CharacterAnimator& a, bool i) { a.OnRunTrigger(i); }, "Run",
         AnimationStates::Running_Straight, 1.0f},
        {"shoot 1", [](CharacterAnimator& a, bool i) { a.OnShoot1Trigger(i); }, "Shoot1",
         AnimationStates::Shooting_1, 0.7f},
        {"shoot 2", [](CharacterAnimator& a, bool i) { a.OnShoot2Trigger(i); }, "Shoot2",
         AnimationStates::Shooting_2, 0.7f},
        {"dance", [](CharacterAnimator& a, bool i) { a.OnDanceTrigger(i); }, "Dance",
         AnimationStates::Dancing, 0.5f},
    };
    auto* troop = Soldier<EnemyTroopAnimator>("Soldier");
    engine->Step(1.0f / 60.0f);
    ASSERT_EQ(troop->currentState, AnimationStates::Idle) << "idle from the first frame";
    for (const TroopCase& c : cases) {
        // Away to another state first, so the trigger has something to change.
        auto away = [&] {
            // Idle is left by a run and the others by an idle. Without the change the trigger
            // under test would be a repeat and be ignored.
            if (c.value == AnimationStates::Idle) {
                troop->OnRunTrigger(true);
            } else {
                troop->OnIdleTrigger(true);
            }
            engine->Step(1.0f / 60.0f);
        };
        float highest = 0.0f;
        for (int k = 0; k < 40; ++k) {
            away();
            c.trigger(*troop, false);
            eng::AnimatorStateInfo s = Heading(*troop);
            EXPECT_EQ(s.name, c.state) << c.name;
            EXPECT_EQ(troop->currentState, c.value) << c.name;
            EXPECT_GE(s.normalizedTime, 0.0f) << c.name;
            EXPECT_LE(s.normalizedTime, c.maxOffset + 1e-5f) << c.name;
            highest = std::max(highest, s.normalizedTime);
        }
        // For shooting this asks for more than 0.42 out of 0.7. With evenly spread draws, all 40
        // would stay below 60 % of the maximum about once in a billion runs, and the fixed seed
        // repeats the same draws.
        EXPECT_GT(highest, c.maxOffset * 0.6f) << c.name << ": offsets spread up to the maximum";
        away();
        c.trigger(*troop, true);
        EXPECT_EQ(Heading(*troop).normalizedTime, 0.0f) << c.name << ": instant starts in step";
    }
}

TEST_F(EnemyAnimators, ARepeatedTriggerDoesNothingUntilAnotherStatePlayed) {
    auto* troop = Soldier<EnemyTroopAnimator>("Soldier");
    engine->Step(1.0f / 60.0f);
    troop->OnRunTrigger(false);
    // Half a second, enough for the fade to the run to end. A transition seen after the repeated
    // trigger would then have to be its own.
    for (int i = 0; i < 30; ++i) {
        engine->Step(1.0f / 60.0f);
    }
    const float t = troop->selfAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    troop->OnRunTrigger(false);
    EXPECT_FALSE(troop->selfAnimator->IsInTransition(0)) << "no second cross-fade";
    EXPECT_EQ(troop->selfAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    troop->OnIdleTrigger(true);
    troop->OnRunTrigger(true);
    EXPECT_EQ(Heading(*troop).name, "Run") << "after an idle it plays again";
    // The troop has no flip or run-new-style: the base's empty defaults.
    troop->OnFlipTrigger(true);
    troop->OnRunNewStyleTrigger(true);
    troop->OnRunAndShootStraightTrigger(true);
    EXPECT_EQ(troop->currentState, AnimationStates::Running_Straight);
    // Not a no-op like the three calls above: it takes the state from running back to idle.
    troop->UpdateGun();
    EXPECT_EQ(troop->currentState, AnimationStates::Idle);
}

struct BossCase {
    BossGuns gun;
    const char* prefix;
    const char* shoot;  // what a shoot-1 trigger plays
};

TEST_F(EnemyAnimators, TheBossPlaysItsGunsPrefixedStatesInStep) {
    const BossCase cases[] = {
        {BossGuns::Dual_Pistol, "Dual_Pistol_", "Dual_Pistol_Shoot1"},
        {BossGuns::AKM, "Rifle_", "Rifle_Shoot1"},
        {BossGuns::Nova, "Nova_", "Nova_Shoot1"},
        {BossGuns::Gatling, "Gatling_", "Gatling_Shoot1"},
        {BossGuns::Bazooka, "Bazooka_", "Bazooka_Shoot2"},
        {BossGuns::Canon, "Canon_", "Canon_Shoot2"},
    };
    for (const BossCase& c : cases) {
        BossAnimator* boss = Boss(static_cast<int>(c.gun));
        EXPECT_EQ(boss->currentGun, c.gun);
        EXPECT_EQ(boss->currentState, AnimationStates::Idle) << c.prefix;
        EXPECT_EQ(Heading(*boss).name, std::string(c.prefix) + "Idle");
        boss->OnRunTrigger(false);
        EXPECT_EQ(Heading(*boss).name, std::string(c.prefix) + "Run");
        EXPECT_EQ(Heading(*boss).normalizedTime, 0.0f) << "the boss never offsets";
        boss->OnShoot1Trigger(false);
        EXPECT_EQ(Heading(*boss).name, c.shoot);
        // Also separates the two shots: a bazooka or canon already plays Shoot2 on the first
        // trigger, so without the dance the next check would pass even if the second trigger did
        // nothing.
        boss->OnDanceTrigger(false);
        EXPECT_EQ(Heading(*boss).name, std::string(c.prefix) + "Dance");
        boss->OnShoot2Trigger(false);
        EXPECT_EQ(Heading(*boss).name, std::string(c.prefix) + "Shoot2");
        eng::Destroy(&boss->gameObject());
        PrefsUtil::memGunBoss = -1;
        engine->Step(1.0f / 60.0f);
    }
}

// saved is the value of memGunBoss before the boss appears, -1 for none. gunMin and gunMax differ
// only where the gun is drawn at random, from level 12 on.
struct GunCase {
    int level;
    int saved;
    int gunMin, gunMax;  // the chosen index lies in [gunMin, gunMax]
    bool logs;
};

TEST_F(EnemyAnimators, TheBossGunFollowsTheLevelAndASavedGunStays) {
    const GunCase cases[] = {
        {3, -1, 0, 0, false},
        {6, -1, 1, 1, false},
        {9, -1, 2, 2, false},
        {12, -1, 3, 5, false},
        {30, -1, 3, 5, false},
        {12, 1, 1, 1, false},  // a retry keeps the saved gun, whatever the
                               // level
        {3, 5, 5, 5, false},
        {1, -1, 0, 0, true},  // level 1 gives -1: no gun; the nearest
        {9, 9, 5, 5, true},   // a saved gun past the list: the last
    };
    for (const GunCase& c : cases) {
        PrefsUtil::Level = c.level;
        // A new watch for each case, opened before the boss is made, so it sees the message of
        // this boss alone.
        test::LogWatch log;
        BossAnimator* boss = Boss(c.saved);
        auto* equipment = boss->GetComponent<BossEquipment>();
        EXPECT_GE(equipment->currentGunIndex, c.gunMin) << c.level << "/" << c.saved;
        EXPECT_LE(equipment->currentGunIndex, c.gunMax) << c.level << "/" << c.saved;
        // What is stored is the index in use, not the one asked for: a saved 9 becomes 5, and
        // level 1 without a saved gun stores 0.
        EXPECT_EQ(PrefsUtil::memGunBoss, equipment->currentGunIndex) << "saved until the win";
        EXPECT_EQ(log.Has("BossEquipment"), c.logs) << c.level << "/" << c.saved;
        eng::Destroy(&boss->gameObject());
        engine->Step(1.0f / 60.0f);
    }
}

TEST_F(EnemyAnimators, TheBossHoldsItsGunAndTheDualPistolsBoth) {
    for (int gun = 0; gun < 6; ++gun) {
        BossAnimator* boss = Boss(gun);
        eng::Transform* model = boss->transform().GetChild(0);
        eng::GameObject& holder = model->GetChild(SoldierModel::kGunHolderChild)->gameObject();
        eng::GameObject& second = model->GetChild(SoldierModel::kSecondPistolChild)->gameObject();
        EXPECT_EQ(holder.GetComponent<eng::MeshFilter>()->mesh, Guns()[static_cast<size_t>(gun)]);
        // Only gun 0, the dual pistols, shows the second pistol; for the other five it is switched
        // off.
        EXPECT_EQ(second.activeSelf(), gun == 0) << gun;
        if (gun == 0) {
            EXPECT_EQ(second.GetComponent<eng::MeshFilter>()->mesh, Guns()[0]);
        }
        // The fire point sits at the gun's muzzle.
        const float muzzle = Guns()[static_cast<size_t>(gun)]->bounds().max().z;
        EXPECT_NEAR(holder.transform().GetChild(0)->localPosition().z, muzzle, 1e-4f) << gun;
        eng::Destroy(&boss->gameObject());
        engine->Step(1.0f / 60.0f);
    }
    // If two guns shared one mesh, the pointer checks above could pass with the wrong gun in hand,
    // so the six are shown to be different.
    std::vector<const eng::Mesh*> distinct;
    for (const auto& m : Guns()) {
        ASSERT_TRUE(m);
        EXPECT_EQ(std::count(distinct.begin(), distinct.end(), m.get()), 0);
        distinct.push_back(m.get());
    }
}

}  // namespace
