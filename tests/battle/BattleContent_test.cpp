// The battle's content as the code needs it: the boss with its guns, bar and
// firing events, the thrown king, the castles' finale pieces, the rocket, the
// track's gunman and the soldiers' firing events.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "TempDir.h"
#include "battle/AlliesAnimationEventHandle.h"
#include "battle/BattleController.h"
#include "battle/BossAnimator.h"
#include "battle/BossEquipment.h"
#include "battle/BossHealthBar.h"
#include "battle/EnemyAnimationEvent.h"
#include "battle/EnemyColliderHandle.h"
#include "battle/EnemyTroopAnimator.h"
#include "battle/GunFightDetector.h"
#include "battle/KingDeathFX.h"
#include "battle/KingImpactRelay.h"
#include "battle/PoolEnemy.h"
#include "battle/PoolingBullet.h"
#include "battle/RocketController.h"
#include "game/Utilities.h"
#include "level/BaseEnemyObj.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using namespace eng;

namespace {

// Gives each test a bare engine without scene or added systems, since most checks just read
// prefabs; the tests that simulate add a PhysicsWorld themselves. The folder is declared before
// the engine, so it is removed after the engine is gone.
class BattleContent : public ::testing::Test {
  protected:
    BattleContent() {
        EngineConfig config;
        config.dataDir = dir.file("data");
        engine = std::make_unique<Engine>(config);
    }
    // ASSERT cannot be used in a function that returns a value, so a missing prefab is recorded by
    // EXPECT and the throw then ends the test. The result is the shared prefab, not a copy: read
    // it, or pass it to Instantiate.
    static GameObject& Load(const std::string& name) {
        GameObject* go = Prefabs::Get(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) {
            throw std::runtime_error(name + " did not load");
        }
        return *go;
    }
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(BattleContent, TheBossCarriesSixDistinctGunsItsBarAndItsFiringEvents) {
    GameObject& boss = Load("prefabs/castles/Boss");
    ASSERT_NE(boss.GetComponent<BossAnimator>(), nullptr);
    auto* equipment = boss.GetComponent<BossEquipment>();
    ASSERT_NE(equipment, nullptr);
    ASSERT_EQ(equipment->luxuryGuns.size(), 6u) << "one per BossGuns value";
    // The set drops repeats, so the same mesh in two slots would leave five entries and fail
    // although the list still has six.
    std::set<const Mesh*> meshes;
    for (const auto& m : equipment->luxuryGuns) {
        ASSERT_TRUE(m);
        meshes.insert(m.get());
    }
    EXPECT_EQ(meshes.size(), 6u);
    EXPECT_EQ(boss.GetComponent<BaseEnemyObj>()->typeEnemy, 1);

    auto* bar = boss.GetComponent<BossHealthBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->healthBarTemplate);
    const Transform& t = bar->healthBarTemplate->transform();
    // The bar's parts are found by position: the image is the first child of child 0 and the text
    // is on child 1. Reordering the template breaks this.
    ASSERT_GE(t.childCount(), 2u);
    EXPECT_NE(t.GetChild(0)->GetChild(0)->gameObject().GetComponent<UiImage>(), nullptr);
    EXPECT_NE(t.GetChild(1)->gameObject().GetComponent<Text>(), nullptr);

    // The model is the boss's first child, and the firing events must sit there rather than on the
    // root.
    GameObject& model = boss.transform().GetChild(0)->gameObject();
    auto* events = model.GetComponent<EnemyAnimationEvent>();
    ASSERT_NE(events, nullptr) << "on the animator's object";
    ASSERT_TRUE(events->rocketTemplate);
    EXPECT_NE(events->rocketTemplate->GetComponent<RocketController>(), nullptr);
    auto* hit = boss.GetComponentInChildren<EnemyColliderHandle>(true);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->HitCollider() && hit->HitCollider()->isTrigger);
    EXPECT_TRUE(hit->bloodFX);
}

TEST_F(BattleContent, TheKingIsThrownFromItsBodyAndHearsItsLanding) {
    GameObject& king = Load("prefabs/castles/King");
    auto* fx = king.GetComponent<KingDeathFX>();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->deathEffect);
    EXPECT_TRUE(fx->king1);
    EXPECT_EQ(fx->playTimes, 1);
    // The body must be an object apart from the prefab's root, and the Rigidbody and the impact
    // relay must be on that body.
    GameObject& body = fx->Body().gameObject();
    EXPECT_NE(&body, &king);
    EXPECT_NE(body.GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(body.GetComponent<KingImpactRelay>(), nullptr);
    bool trigger = false;
    // One trigger among the body's colliders is enough; others may be solid.
    for (Collider* c : body.GetComponents<Collider>()) {
        trigger = trigger || c->isTrigger;
    }
    EXPECT_TRUE(trigger);
}

TEST_F(BattleContent, EveryCastleHasItsFinalePieces) {
    for (const char* name :
         {"prefabs/castles/Castle1", "prefabs/castles/Castle2", "prefabs/castles/Castle3"}) {
        GameObject& castle = Load(name);
        auto* battle = castle.GetComponent<BattleController>();
        ASSERT_NE(battle, nullptr) << name;
        ASSERT_TRUE(battle->kingStatue) << name;
        // The statue carries the same component as the king that is thrown, so it has to be
        // disabled there. The thrown king comes from kingTemplate instead.
        EXPECT_FALSE(battle->kingStatue->GetComponent<KingDeathFX>()->enabled())
            << name << ": the statue is not thrown";
        EXPECT_TRUE(battle->kingTemplate && battle->kingTemplate->GetComponent<KingDeathFX>());
        // Both effects meet the same terms: present, switched off, and made of at least three
        // particle systems.
        for (const Ref<GameObject>& fx : {battle->gateExplosion, battle->winningEffect}) {
            ASSERT_TRUE(fx) << name;
            EXPECT_FALSE(fx->activeSelf()) << name << ": hidden until the finale";
            EXPECT_GE(fx->GetComponentsInChildren<ParticleSystem>(true).size(), 3u) << name;
        }
        ASSERT_EQ(battle->gatePath.size(), 2u);
    }
}

TEST_F(BattleContent, TheRocketAndTheGunman) {
    GameObject& rocket = Load("prefabs/battle/Rocket");
    auto* flight = rocket.GetComponent<RocketController>();
    ASSERT_NE(flight, nullptr);
    // Both references are needed before the next line looks into the explosion, which has to start
    // switched off.
    ASSERT_TRUE(flight->explosion && flight->bullet);
    EXPECT_FALSE(flight->explosion->activeSelf());

    GameObject& gunman = Load("prefabs/battle/EnemyGunman");
    EXPECT_NE(gunman.GetComponent<EnemyTroopAnimator>(), nullptr);
    EXPECT_NE(gunman.transform().GetChild(0)->gameObject().GetComponent<EnemyAnimationEvent>(),
              nullptr);
    auto* detector = gunman.GetComponentInChildren<GunFightDetector>(true);
    ASSERT_NE(detector, nullptr);
    // Comparing the parent with the root's transform rules out a detector placed deeper, for
    // instance under the model.
    EXPECT_EQ(detector->transform().parent(), &gunman.transform()) << "a child of the root";
    EXPECT_TRUE(detector->GetComponent<Collider>()->isTrigger);
    EXPECT_NE(gunman.GetComponentInChildren<EnemyColliderHandle>(true), nullptr);
}

TEST_F(BattleContent, TheCrowdsSoldiersFireFromTheirModels) {
    for (const char* name : {"prefabs/NeutralSoldier", "prefabs/MainPlayer"}) {
        GameObject& soldier = Load(name);
        EXPECT_NE(soldier.GetComponent<BaseEnemyObj>(), nullptr) << name;
        // As with the gunman, the event handler belongs on the first child, while BaseEnemyObj is
        // on the root.
        EXPECT_NE(soldier.transform()
                      .GetChild(0)
                      ->gameObject()
                      .GetComponent<AlliesAnimationEventHandle>(),
                  nullptr)
            << name;
    }
}

// The real king, thrown onto a terrain: one impact effect where it lands.
TEST_F(BattleContent, AThrownKingLandsWithOneImpact) {
    engine->AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* ground = GameObject::Create("Plaza");
    ground->SetTag(Utilities::TERRAIN_TAG);
    // Centred at -0.1 and 0.2 thick, the ground has its top at height 0. Its depth of 60 around z
    // 40 runs from 10 to 70, so the king starting at z 57.6 is above it.
    ground->transform().SetPosition({0, -0.1f, 40});
    ground->AddComponent<BoxCollider>()->size = {40, 0.2f, 60};
    GameObject* king =
        Instantiate(Load("prefabs/castles/King"), {0, 7.5f, 57.6f}, Euler(0, 180, 0));
    const Transform& body = king->GetComponent<KingDeathFX>()->Body();
    float highest = 0.0f;
    int impacts = 0;
    // Allows up to 300 steps of 0.02 s, or 6 s. The loop leaves at the first step that shows an
    // impact, so the body's position afterwards is where it landed; with no landing the count
    // stays 0 and fails.
    for (int i = 0; i < 300; ++i) {
        engine->Run(1, 0.02f);
        highest = std::max(highest, body.position().y);
        // Counts the effects present after this step, so two made by one landing would give 2.
        engine->scene().ForEachObject(
            [&](GameObject& go) { impacts += go.name == "KingImpact(Clone)" ? 1 : 0; });
        if (impacts > 0) {
            break;
        }
    }
    EXPECT_EQ(impacts, 1);
    EXPECT_GT(highest, 10.0f) << "thrown up from the gate";
    // Together the two limits ask for a landing between 2.6 and 12.6 units in front of the
    // starting z of 57.6.
    EXPECT_LT(body.position().z, 55.0f) << "toward the crowd";
    EXPECT_GT(body.position().z, 45.0f) << "in front of the gate, before the crowd";
}

}  // namespace

namespace {

// The game's bullet from its pool meets the game's defender: the defender
// bleeds and the bullet is back in the pool.
TEST_F(BattleContent, APooledBulletHitsADefender) {
    engine->AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* bulletPool = GameObject::Create("PoolingBullet");
    // The pool's object is off while the component is added and given its template, so it does not
    // come alive without one. The enemy pool is set up the same way.
    bulletPool->SetActive(false);
    bulletPool->AddComponent<PoolingBullet>()->bulletTemplate = &Load("prefabs/Bullet");
    bulletPool->SetActive(true);
    GameObject* enemyPool = GameObject::Create("PoolEnemy");
    enemyPool->SetActive(false);
    enemyPool->AddComponent<PoolEnemy>()->enemyTemplate = &Load("prefabs/EndgameEnemy");
    enemyPool->SetActive(true);
    // One frame lets both pools start before they are used through Instance.
    engine->Run(1, 0.02f);
    BaseEnemyObj* defender = PoolEnemy::Instance->spawnEnemy({0, 0, 12}, nullptr);
    ASSERT_NE(defender, nullptr);
    engine->Run(1, 0.02f);
    // The bullet starts at z 9 and flies toward rising z, with the defender 3 units ahead at z 12.
    GameObject* bullet = PoolingBullet::Instance->spawnEnemy(
        {0, 1.2f, 9}, nullptr, Layers::NameToLayer("AllyBullet"), {0, 0, 1});
    ASSERT_NE(bullet, nullptr);
    // Ten frames at 60 a second give the bullet about 0.17 s to hit; the loop ends early once it
    // is switched off.
    for (int i = 0; i < 10 && bullet->activeSelf(); ++i) {
        engine->Run(1, 1.0f / 60.0f);
    }
    EXPECT_FALSE(bullet->activeSelf()) << "the hit handed it back";
    // Being switched off would not prove the return by itself; being back under the pool's object
    // does.
    EXPECT_EQ(bullet->transform().parent(), &bulletPool->transform());
}

}  // namespace
