/*
 * Builds small battle scenes by hand and steps them at 0.02 s a frame: the gun fight at a
 * detector, the bonus level's enemy, the rocket, the bullet sweep and the king's throw. Combat
 * owns the engine, its physics and, where a test asks for it, the crowd; BonusEnemy adds the bonus
 * level whose lists and death count the enemy changes. A test places its objects, steps so that
 * components run and contacts are found, then reads back positions, animator calls, lists or the
 * log. The game state and the player's stats are statics shared by the whole test program, so they
 * are reset after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "BattleFixture.h"
#include "battle/AllyFightingHandler.h"
#include "battle/AttackZoneAlly.h"
#include "battle/AttackZoneEnemy.h"
#include "battle/BulletSweep.h"
#include "battle/EnemyColliderHandle.h"
#include "battle/EnemyController.h"
#include "battle/GunFightDetector.h"
#include "battle/HeroEquipment.h"
#include "battle/KingDeathFX.h"
#include "battle/KingImpactRelay.h"
#include "battle/RocketController.h"
#include "bonus/BonusLevelController.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/SoldierModel.h"
#include "game/Utilities.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/particles/ParticleSystem.h"

namespace {

using test::LogWatch;

class Combat : public ::testing::Test {
  protected:
    Combat() {
        eng::EngineConfig config;
        config.dataDir = dir.file("data");
        engine = std::make_unique<eng::Engine>(config);
        engine->AddSystem(std::make_unique<eng::PhysicsWorld>());
        eng::Random::Seed(9);
    }
    // gameStates is static and outlives the engine: an ENDGAME left behind by one test would keep
    // the enemies of the next from attacking.
    ~Combat() override { GameMaster::gameStates = GameStates::MENU; }

    // One physics step per frame.
    void Step(int frames = 1) { engine->Run(frames, 0.02f); }
    double Now() const { return engine->time(); }

    // The position is set once the object has its parent and is a world position, so children are
    // placed in the same coordinates as their parent: a gunman at z 30 gets its detector at z 24.
    static eng::GameObject* Object(const std::string& name, const eng::Vec3& at,
                                   eng::Transform* parent = nullptr) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->transform().SetPosition(at);
        return go;
    }
    // A crowd soldier with its standard collider child.
    eng::GameObject* CrowdSoldier(const std::string& name, const eng::Vec3& at) {
        // Needs MakeCrowd first, as the soldier hangs under crowdObject and is listed in crowd.
        // The collider must stay the soldier's first child, because the tests read and move it as
        // GetChild(0).
        eng::GameObject* s = Object(name, at, &crowdObject->transform());
        s->AddComponent<test::RecordingAnimator>();
        eng::GameObject* c = Object("StandardCollider", at, &s->transform());
        c->SetTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG);
        auto* capsule = c->AddComponent<eng::CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 0.45f;
        crowd->alliesCrowd.emplace_back(&s->transform());
        return s;
    }
    // A gunman facing the crowd, with its detector 6 units in front of it.
    eng::GameObject* Gunman(const eng::Vec3& at) {
        eng::GameObject* g = Object("Gunman", at);
        g->transform().SetEulerAngles({0, 180, 0});
        g->AddComponent<test::RecordingAnimator>();
        eng::GameObject* d = Object("Detector", at + eng::Vec3(0, 0, -6), &g->transform());
        auto* box = d->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        // 2 deep along z and 16 wide: around a detector at z 24 it covers z 23 to 25, so soldiers
        // at x -1 and 1 enter it together.
        box->size = {16, 4, 2};
        d->AddComponent<GunFightDetector>();
        return g;
    }
    void MakeCrowd() {
        crowdObject = eng::GameObject::Create("Crowd");
        crowd = crowdObject->AddComponent<AlliesController>();
        handler = crowdObject->AddComponent<AllyFightingHandler>();
    }

    // Declared before engine so that it is destroyed after it: the engine's data directory lies
    // inside this one.
    test::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* crowdObject = nullptr;
    AlliesController* crowd = nullptr;
    AllyFightingHandler* handler = nullptr;
};

// --- the gun fight on the track ---

TEST_F(Combat, TwoSoldiersInOneStepStartOneFightAndTheDetectorGoesASecondLater) {
    LogWatch log;
    MakeCrowd();
    eng::GameObject* gunman = Gunman({0, 0, 30});
    Step();
    eng::GameObject* a = CrowdSoldier("A", {-1, 0, 24});
    eng::GameObject* b = CrowdSoldier("B", {1, 0, 24});
    // Read before the step that finds the contact, so times measured from it can be a frame, 0.02
    // s, too long. The tolerance of 0.05 covers that.
    const double touched = Now();
    Step();
    EXPECT_EQ(handler->triggeredAllies.size(), 1u) << "one fight per detector";
    // The soldier taken for the fight has its standard collider switched off. Which of the two it
    // is depends on the order of the contacts, so either will do, but not both.
    const bool aFought = !a->transform().GetChild(0)->gameObject().activeSelf();
    const bool bFought = !b->transform().GetChild(0)->gameObject().activeSelf();
    EXPECT_NE(aFought, bFought) << "exactly one soldier leaves to fight";
    eng::GameObject* fighter = aFought ? a : b;
    EXPECT_EQ(gunman->GetComponent<test::RecordingAnimator>()->calls.at(0), "Run");

    // The gunman steps 3 toward the crowd and idles; the soldier stops 10 in front of it.
    const eng::Vec3 spot(0, 0, 20);  // 10 in front of where the gunman stood
    ASSERT_TRUE(gunman->transform().Find("Detector"));
    // Steps at least once, tests after each step and gives up after s seconds. The two later calls
    // drop the result, because a timeout fails the time check that follows them.
    auto until = [&](auto done, double s) {
        const double t0 = Now();
        while (Now() - t0 < s) {
            Step();
            if (done()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(until([&] { return handler->triggeredAllies.empty(); }, 2.0))
        << "the pair is served on arrival";
    const double arrived = Now();
    EXPECT_LT(eng::Distance(fighter->transform().position(), spot), 1e-3f);
    EXPECT_EQ(fighter->GetComponent<test::RecordingAnimator>()->Last(), "Shoot1");
    EXPECT_EQ(gunman->GetComponent<test::RecordingAnimator>()->Last(), "Shoot1");
    until([&] { return gunman->transform().Find("Detector") == nullptr; }, 2.0);
    // Counted from the contact, not from the arrival. If the detector went before the soldier
    // arrived, the wait above would end too late for this, so the walk has to take less than about
    // a second.
    EXPECT_NEAR(Now() - touched, 1.0, 0.05) << "the detector goes 1 s after the first contact";
    until([&] { return log.Has("gun fight:"); }, 2.0);
    EXPECT_NEAR(Now() - arrived, 1.0, 0.05) << "both die 1 s after the soldier arrives";
    EXPECT_EQ(log.Count("gun fight:"), 1u);
    EXPECT_TRUE(log.Has(std::string("'") + fighter->name + "' and 'Gunman' die"));
}

TEST_F(Combat, ACrowdColliderThatIsNotAStandardOneOnlyStartsTheDetectorsEnd) {
    MakeCrowd();
    eng::GameObject* gunman = Gunman({0, 0, 30});
    // Starts at the origin, so its standard collider is 24 away from the detector and only the
    // join trigger added below can touch it.
    eng::GameObject* a = CrowdSoldier("A", {0, 0, 0});
    Step();
    // A member's join trigger (untagged) reaches the detector first.
    eng::GameObject* join = Object("JoinTrigger", {0, 0, 24}, &a->transform());
    join->AddComponent<eng::SphereCollider>()->isTrigger = true;
    const double touched = Now();
    Step();
    EXPECT_TRUE(handler->triggeredAllies.empty());
    EXPECT_TRUE(
        gunman->transform().Find("Detector")->gameObject().GetComponent<GunFightDetector>()->ready);
    Step(10);
    // Within that second a standard collider still starts the fight.
    a->transform().GetChild(0)->SetPosition({0, 0, 24});
    Step();
    EXPECT_EQ(handler->triggeredAllies.size(), 1u);
    while (gunman->transform().Find("Detector") && Now() - touched < 2.0) {
        Step();
    }
    // Still measured from the join trigger: had the second contact restarted the count, this would
    // be near 1.2.
    EXPECT_NEAR(Now() - touched, 1.0, 0.05);
}

TEST_F(Combat, SomethingOutsideTheCrowdIsIgnored) {
    MakeCrowd();
    eng::GameObject* gunman = Gunman({0, 0, 30});
    Step();
    eng::GameObject* stranger = Object("Neutral", {0, 0, 24});
    stranger->SetTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG);
    stranger->AddComponent<eng::CapsuleCollider>()->isTrigger = true;
    // 1.4 s, longer than a detector lasts after its first contact, so one that had been started
    // would be gone by now.
    Step(70);
    EXPECT_TRUE(gunman->transform().Find("Detector")) << "not the crowd: nothing starts";
}

// --- the bonus level's enemy ---

class BonusEnemy : public Combat {
  protected:
    BonusEnemy() {
        bonus = eng::GameObject::Create("BonusLevel")->AddComponent<BonusLevelController>();
        bonus->enemyDeathCount = 50;
    }
    EnemyController* Enemy(const eng::Vec3& at) {
        eng::GameObject* root = Object("Enemy", at);
        eng::GameObject* model = SoldierModel::Build(&root->transform(), {SoldierTeam::Enemy});
        auto* e = root->AddComponent<EnemyController>();
        e->anim = model->GetComponent<eng::Animator>();
        bonus->listAllEnemies.emplace_back(root);
        bonus->listEnemies.emplace_back(root);
        return e;
    }
    eng::GameObject* Ally(const eng::Vec3& at) {
        eng::GameObject* a = Object("Ally", at);
        bonus->listAllies.emplace_back(a);
        return a;
    }
    BonusLevelController* bonus = nullptr;
};

TEST_F(BonusEnemy, SurvivesFourteenHitsAndDiesOnTheFifteenthOnce) {
    EnemyController* e = Enemy({0, 0, 20});
    eng::Ref<eng::GameObject> root(&e->gameObject());
    Step();
    // One hit short: three frames show that 14 do not kill, and the TakeDamage below makes the
    // fifteenth.
    e->damageCount = 14;
    Step(3);
    ASSERT_TRUE(root);
    EXPECT_EQ(bonus->enemyDeathCount, 50);
    e->TakeDamage();
    Step();
    EXPECT_FALSE(root) << "destroyed at once";
    EXPECT_EQ(bonus->enemyDeathCount, 49);
    EXPECT_TRUE(bonus->listEnemies.empty());
    EXPECT_TRUE(bonus->listAllEnemies.empty());
    Step(3);
    EXPECT_EQ(bonus->enemyDeathCount, 49) << "once";
}

TEST_F(BonusEnemy, ADeadZoneDeathLeavesTheBodyToItsDeathEffect) {
    EnemyController* e = Enemy({0, 0, 20});
    eng::Ref<eng::GameObject> root(&e->gameObject());
    Step();
    // Die takes the enemy off the list and the count but keeps the object, unlike a death by hits,
    // which destroys it in the next frame.
    e->Die();
    Step();
    EXPECT_TRUE(root);
    EXPECT_EQ(bonus->enemyDeathCount, 49);
    EXPECT_TRUE(bonus->listEnemies.empty());
}

// However an enemy's deaths follow each other (the dead zone again, the 15th
// bullet hit after it or in the same frame), it is counted and paid once.
TEST_F(BonusEnemy, DiesOnceHoweverItsDeathsFollowEachOther) {
    struct Case {
        const char* name;
        int deadZoneTouches;
        bool hitsInTheSameFrame;
        bool hitsLater;
    };
    const Case cases[] = {
        {"dead zone twice", 2, false, false},
        {"dead zone, then 15 hits", 1, false, true},
        {"dead zone and the 15th hit in one frame", 1, true, false},
    };
    auto* stats = eng::GameObject::Create("PlayerStats")->AddComponent<PlayerStats>();
    // Deaths are paid through this static. It is cleared at the end of the test, as the stats
    // object goes with the engine but the static does not.
    PlayerStats::Instance = stats;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bonus->enemyDeathCount = 50;
        const int coins = stats->currentCoins;
        EnemyController* e = Enemy({0, 0, 20});
        Step();
        e->Die();
        if (c.hitsInTheSameFrame) {
            e->damageCount = EnemyController::kHitsToDie;
        }
        Step();
        // Reading e needs the object to be there still: a death by Die keeps it even when the hit
        // count fills up in the same frame.
        EXPECT_TRUE(e->isDead);
        // Starts at 1 because the Die above was the first touch, so 2 touches make one more call
        // here.
        for (int i = 1; i < c.deadZoneTouches; ++i) {
            e->Die();
        }
        for (int i = 0; c.hitsLater && i < EnemyController::kHitsToDie; ++i) {
            e->TakeDamage();
        }
        Step(3);
        EXPECT_EQ(bonus->enemyDeathCount, 49);
        EXPECT_EQ(stats->currentCoins, coins + EnemyController::kCoins);
    }
    PlayerStats::Instance = nullptr;
}

TEST_F(BonusEnemy, AttacksTheDefendersInALoopNeverTheHeroWhileOthersStand) {
    EnemyController* e = Enemy({0, 0, 20});
    // The hero, first (the bonus level takes the scene's hero to the front).
    Ally({-4, 0, 0})->AddComponent<HeroEquipment>();
    Ally({0, 0, 0});
    Ally({4, 0, 0});
    Step();
    std::set<int> aimedAt;  // -1 the hero (at -x), 0 the middle, 1 the right
    int shots = 0;
    // Each attack turns the enemy to its target: turn it away after each frame
    // and count the frames in which it turned back.
    const eng::Quat away = eng::Euler(0, 90, 0);
    auto note = [&] {
        if (eng::Angle(e->transform().rotation(), away) > 1.0f) {
            // The right ally is 4 across and 20 ahead, so forward().x is 4 / 20.4 = 0.196, past
            // the 0.1 limit; the hero would give -0.196 and the middle ally gives 0.
            const float x = e->transform().forward().x;
            aimedAt.insert(x < -0.1f ? -1 : (x > 0.1f ? 1 : 0));
            ++shots;
        }
        // Without this the enemy would go on facing its last target and every later frame would
        // count as a shot.
        e->transform().SetRotation(away);
    };
    e->transform().SetRotation(away);
    e->Attack();
    note();
    for (int i = 0; i < 400; ++i) {
        Step();
        note();
        EXPECT_FALSE(e->canShoot) << "the loop goes on";
    }
    // 8 s at one shot every 0.5 to 0.9 s.
    EXPECT_GE(shots, 9);
    EXPECT_LE(shots, 17);
    EXPECT_EQ(aimedAt, (std::set<int>{0, 1})) << "the hero is never the target";
    EXPECT_EQ(e->anim->GetCurrentAnimatorStateInfo(0).name == "Shoot1" ||
                  e->anim->GetNextAnimatorStateInfo(0).name == "Shoot1",
              true);
}

TEST_F(BonusEnemy, NoDefenderOrTheEndOfTheGameStopsTheAttack) {
    EnemyController* e = Enemy({0, 0, 20});
    Step();
    e->Attack();
    EXPECT_TRUE(e->canShoot) << "nobody to shoot: it stays ready";
    // Added before the game state changes, so that only ENDGAME can hold the second attack back.
    Ally({0, 0, 0});
    GameMaster::gameStates = GameStates::ENDGAME;
    e->Attack();
    EXPECT_TRUE(e->canShoot);
    GameMaster::gameStates = GameStates::INGAME;
    e->Attack();
    EXPECT_FALSE(e->canShoot);
}

TEST_F(BonusEnemy, TheZonesListAndStartTheEnemies) {
    EnemyController* e = Enemy({0, 0, 20});
    // Enemy() has listed it already; the list is emptied so that the entry found later can only
    // come from the zone.
    bonus->listEnemies.clear();
    // Someone to shoot at: without a defender Attack leaves canShoot true and the last check would
    // fail.
    Ally({0, 0, 0});
    eng::GameObject* hit = Object("HitCollider", {0, 1, 20}, &e->transform());
    hit->SetTag(AttackZoneAlly::ENEMY_CHARS_TAG);
    hit->AddComponent<eng::CapsuleCollider>()->isTrigger = true;
    eng::GameObject* allyZone = Object("AllyZone", {0, 0, 20});
    allyZone->AddComponent<eng::BoxCollider>()->size = {20, 4, 1};
    allyZone->AddComponent<AttackZoneAlly>();
    Step();
    EXPECT_EQ(bonus->listEnemies.size(), 1u);
    EXPECT_TRUE(e->canShoot);
    eng::GameObject* enemyZone = Object("EnemyZone", {0, 0, 20});
    enemyZone->AddComponent<eng::BoxCollider>()->size = {20, 4, 1};
    enemyZone->AddComponent<AttackZoneEnemy>();
    Step();
    EXPECT_FALSE(e->canShoot) << "it attacks";
}

TEST_F(BonusEnemy, OnlyTheAllyBulletLayerHitsAndTheBulletGoesBack) {
    EnemyController* e = Enemy({0, 0, 20});
    eng::GameObject* hit = Object("HitCollider", {0, 1, 20}, &e->transform());
    hit->AddComponent<eng::CapsuleCollider>()->isTrigger = true;
    hit->AddComponent<EnemyColliderHandle>();
    Step();
    // 14 comes last, and the bullets of the other two layers stay active at the collider. The
    // single hit counted after the loop therefore shows that they add nothing in later steps
    // either.
    for (int layer : {15, 0, 14}) {
        eng::GameObject* bullet = Object("Bullet", {0, 1, 20});
        bullet->SetLayer(layer);
        bullet->AddComponent<eng::SphereCollider>()->isTrigger = true;
        Step();
        EXPECT_EQ(bullet->activeSelf(), layer != 14) << layer;
    }
    EXPECT_EQ(e->damageCount, 1);
}

// --- projectiles ---

TEST_F(Combat, ARocketRisesThenFliesToWhereItsTargetWasAndExplodes) {
    eng::GameObject* r = Object("Rocket", {0, 2, 40});
    auto* rocket = r->AddComponent<RocketController>();
    rocket->bullet = Object("Body", {0, 2, 40}, &r->transform());
    rocket->explosion = Object("Explosion", {0, 2, 40}, &r->transform());
    eng::Ref<eng::GameObject> ref(r);
    Step();
    rocket->Move({3, 0, 20});
    EXPECT_FALSE(rocket->explosion->activeSelf());
    Step(50);
    EXPECT_NEAR(r->transform().position().y, 22.0f, 1e-3f) << "20 up in the first second";
    EXPECT_NEAR(r->transform().position().z, 40.0f, 1e-3f);
    EXPECT_GT(r->transform().forward().y, 0.5f) << "nose up while it rises";
    int frames = 0;
    // Capped at 80 frames, so a rocket that does not explode fails the count below instead of
    // hanging the test.
    while (!rocket->explosion->activeSelf() && frames < 80) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 51, 1) << "1 s to the target";
    EXPECT_LT(eng::Distance(r->transform().position(), {3, 0, 20}), 1e-3f);
    EXPECT_TRUE(rocket->explosion->activeSelf());
    EXPECT_FALSE(rocket->bullet->activeSelf());
    // 0.9 s after the blast the rocket is still there; 10 more frames make it 1.1 s and it is
    // gone.
    Step(45);
    EXPECT_TRUE(ref);
    Step(10);
    EXPECT_FALSE(ref) << "gone a second after the blast";
}

// Counts trigger contacts by the other object's name.
class HitCounter : public eng::Component {
    ENG_COMPONENT(HitCounter)

  public:
    int hits = 0;
    // Adds one for each contact that begins, whatever touched it: the collider passed in is not
    // looked at.
    void OnTriggerEnter(eng::Collider&) override { ++hits; }
};

TEST_F(Combat, TheSweepCatchesABulletThatJumpsOverATargetInTheBonusLevel) {
    struct Case {
        bool sweep;
        bool bonusLevel;
        int hits;
    };
    const Case cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const Case& c : cases) {
        eng::GameObject* bonus = nullptr;
        if (c.bonusLevel) {
            bonus = eng::GameObject::Create("Bonus");
            bonus->AddComponent<BonusLevelController>();
        }
        eng::GameObject* target = Object("Target", {0, 1, 10});
        target->AddComponent<eng::CapsuleCollider>()->isTrigger = true;
        auto* counter = target->AddComponent<HitCounter>();
        // The bullet is put at z 7.9, 11.5 and 15.1, and the nearest of these is 1.5 from the
        // capsule's centre at z 10. None overlaps it, so a hit can only come from the path between
        // two positions.
        eng::GameObject* bullet = Object("Bullet", {0, 1, 7.9f});
        bullet->SetLayer(14);
        bullet->AddComponent<eng::SphereCollider>()->radius = 0.1f;
        bullet->GetComponent<eng::SphereCollider>()->isTrigger = true;
        if (c.sweep) {
            bullet->AddComponent<BulletSweep>();
        }
        Step();
        // 3.6 units in one physics step: from in front of the capsule to past it.
        bullet->transform().SetPosition({0, 1, 11.5f});
        Step();
        bullet->transform().SetPosition({0, 1, 15.1f});
        Step();
        EXPECT_EQ(counter->hits, c.hits) << c.sweep << c.bonusLevel;
        // Everything goes before the next case: a bonus level left over from the first would be
        // found by the second, which expects to have none.
        eng::Destroy(target);
        eng::Destroy(bullet);
        eng::Destroy(bonus);
        Step();
    }
}

// --- the king's throw ---

TEST_F(Combat, TheKingIsThrownOnceAndOnlyItsFirstGroundContactPlaysTheEffect) {
    eng::GameObject* impact = engine->templates().CreateObject("Impact");
    impact->AddComponent<eng::ParticleSystem>()->playOnAwake = false;
    engine->templates().CreateObject("Splash", &impact->transform());
    auto terrain = [&](const eng::Vec3& at) {
        eng::GameObject* t = Object("Ground", at);
        t->SetTag(Utilities::TERRAIN_TAG);
        t->AddComponent<eng::BoxCollider>()->size = {4, 0.2f, 4};
        return t;
    };
    eng::GameObject* king = Object("King", {0, 5, 0});
    auto* fx = king->AddComponent<KingDeathFX>();
    fx->direction = {0, 1, 0};
    fx->force = 1000;
    fx->deathEffect = impact;
    fx->king1 = eng::Material::Create("KingPurple", eng::ColorFromHex("#7b3fc4"));
    eng::GameObject* model = Object("Model", {0, 5, 0}, &king->transform());
    eng::GameObject* body = Object("Body", {0, 5, 0}, &model->transform());
    auto* rb = body->AddComponent<eng::Rigidbody>();
    // 1000 of force on a mass of 2 for one step of 0.02 s gives a speed of 10. With gravity off
    // nothing else changes it, so it stays at 10 only if the force acts once.
    rb->mass = 2;
    rb->useGravity = false;
    body->AddComponent<eng::SphereCollider>()->isTrigger = true;
    body->AddComponent<KingImpactRelay>();
    Step(2);
    EXPECT_NEAR(rb->velocity().y, 1000.0f / 2 * 0.02f, 1e-3f) << "one step of force";
    Step(2);
    EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-3f) << "and no more";

    auto effects = [&] {
        int n = 0;
        engine->scene().ForEachObject(
            [&](eng::GameObject& go) { n += go.name == "Impact(Clone)"; });
        return n;
    };
    // Stopped, so that the body is still where the ground is put when the step looks for contacts.
    rb->SetVelocity({0, 0, 0});
    terrain(body->transform().position());
    Step();
    ASSERT_EQ(effects(), 1);
    eng::GameObject* shown = nullptr;
    engine->scene().ForEachObject([&](eng::GameObject& go) {
        if (go.name == "Impact(Clone)") {
            shown = &go;
        }
    });
    EXPECT_LT(eng::Distance(shown->transform().position(), body->transform().position()), 1e-3f);
    EXPECT_FALSE(shown->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(shown->GetComponent<eng::ParticleSystem>()->startColor.min,
              eng::ColorFromHex("#7b3fc4"));
    // The ground reaches 2 to each side, so 20 across is clear of it. The step lets the first
    // contact end, which makes touching the next ground a new one.
    body->transform().SetPosition({20, 5, 0});
    Step();
    terrain(body->transform().position());
    Step();
    EXPECT_EQ(effects(), 1) << "playTimes 1";
    EXPECT_EQ(fx->playedTimes, 1);
    Step(160);
    EXPECT_EQ(effects(), 0) << "the effect goes after 3 s";
}

}  // namespace
