// The defender and bullet pools: preload, hand-out order, growth, returns,
// the reset of a defender that died, and the straight bullet's flight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "battle/BulletController.h"
#include "battle/PoolEnemy.h"
#include "battle/PoolingBullet.h"
#include "game/GameLayers.h"
#include "level/BaseEnemyObj.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/PrefabLoader.h"

using namespace eng;

namespace {

// Runs both pools inside a real engine on loaded prefabs, with a fresh engine and temporary data
// folder for each test. A test steps whole frames, takes objects through the pool or the Defender
// helper, hands them back, and compares the pool's free and in-use lists with the pointers it
// kept. Object identity matters throughout, because it shows whether an object was reused or newly
// made. The preload happens within the first frame, so a test that depends on the ten free
// defenders runs one frame before it takes any.
EngineConfig Config(const test::TempDir& dir) {
    EngineConfig c;
    c.dataDir = dir.str();
    return c;
}

class Pools : public ::testing::Test {
  protected:
    // Declared before the engine, because the engine's initializer reads its path; members are
    // destroyed in reverse order, so the folder also outlives the engine.
    test::TempDir dir;
    Engine engine{Config(dir)};
    PoolEnemy* enemies = nullptr;
    PoolingBullet* bullets = nullptr;
    GameObject* castle = nullptr;

    void SetUp() override {
        InstallRegisteredSystems(engine, SystemFlags{true});
        GameObject* e = GameObject::Create("PoolEnemy");
        e->transform().SetPosition({0, -50, 0});
        enemies = e->AddComponent<PoolEnemy>();
        enemies->enemyTemplate = Prefabs::Get("prefabs/EndgameEnemy");
        GameObject* b = GameObject::Create("PoolingBullet");
        bullets = b->AddComponent<PoolingBullet>();
        bullets->bulletTemplate = Prefabs::Get("prefabs/Bullet");
        castle = GameObject::Create("Castle");
        castle->transform().SetPosition({0, 0, 100});
        // A prefab that does not load stops here: gtest skips the test body after a fatal failure
        // in SetUp, but still runs TearDown.
        ASSERT_TRUE(enemies->enemyTemplate && bullets->bulletTemplate);
    }
    // Both Instance pointers are static and outlive the fixture, so they are cleared here, before
    // the members and their engine are destroyed. Otherwise the next test would start with the
    // pools of this one.
    void TearDown() override {
        PoolEnemy::Instance = nullptr;
        PoolingBullet::Instance = nullptr;
    }
    // The step is fixed, so 60 frames are one second; the frame counts below are converted to
    // seconds on that basis.
    void Frames(int n) { engine.Run(n, 1.0f / 60.0f); }
    // A null hand-out is recorded as a failure and passed on as null. It uses EXPECT because
    // gtest's ASSERT macros need a function that returns void.
    GameObject* Defender(const Vec3& at) {
        BaseEnemyObj* unit = enemies->spawnEnemy(at, &castle->transform());
        EXPECT_NE(unit, nullptr);
        return unit ? &unit->gameObject() : nullptr;
    }
    // The defender must be non-null and carry a BaseEnemyObj, since both are dereferenced
    // unchecked.
    void Return(GameObject* defender) {
        enemies->deSpawnEnemy(*defender->GetComponent<BaseEnemyObj>());
    }
};

TEST_F(Pools, PreloadOnTheFirstFrameMakesTenDefendersAndFiftyBullets) {
    EXPECT_EQ(PoolEnemy::Instance.get(), enemies);
    EXPECT_EQ(PoolingBullet::Instance.get(), bullets);
    Frames(1);
    EXPECT_TRUE(enemies->isPreload);
    ASSERT_EQ(enemies->listFree().size(), 10u);
    EXPECT_EQ(bullets->listFree().size(), 50u);
    EXPECT_TRUE(enemies->listUse().empty());
    for (const auto& d : enemies->listFree()) {
        EXPECT_FALSE(d->activeSelf());
        EXPECT_EQ(d->transform().parent(), &enemies->transform())
            << "free objects sit under the pool";
        // rfind with start position 0 can match only at index 0, so this is a prefix test and a
        // suffix on the copy's name is accepted.
        EXPECT_EQ(d->name.rfind("Endgame Enemy", 0), 0u);
    }
}

// No frame runs before the hand-outs, so they must succeed without waiting for the first frame's
// preload.
TEST_F(Pools, EleventhDefenderGrowsThePoolToEleven) {
    std::vector<GameObject*> out;
    for (int i = 0; i < 11; ++i) {
        out.push_back(Defender({static_cast<float>(i), 0, 90}));
    }
    EXPECT_TRUE(enemies->listFree().empty());
    EXPECT_EQ(enemies->listUse().size(), 11u);
    for (GameObject* d : out) {
        EXPECT_TRUE(d->activeSelf());
        EXPECT_EQ(d->transform().parent(), &castle->transform()) << "a defender joins its castle";
    }
    EXPECT_FLOAT_EQ(out[10]->transform().position().x, 10.0f);
    EXPECT_NEAR(out[10]->transform().eulerAngles().y, 180.0f, 1e-3f) << "facing the crowd";
    Return(out[10]);
    // The grown defender is kept on return instead of being destroyed: 1 free plus 10 in use is
    // still 11.
    EXPECT_EQ(enemies->listFree().size() + enemies->listUse().size(), 11u);
    EXPECT_EQ(enemies->listFree().back().get(), out[10]);
}

TEST_F(Pools, ReturnedObjectsComeBackOldestReturnFirst) {
    Frames(1);
    GameObject* a = Defender({1, 0, 90});
    GameObject* b = Defender({2, 0, 90});
    Return(a);
    Return(b);
    EXPECT_EQ(enemies->listFree().back().get(), b) << "returns join the back of the free list";
    // The eight still-free preloads go first, then A, then B.
    std::vector<GameObject*> next;
    // Ten hand-outs drain the list exactly: 10 preloaded, less 2 taken, plus 2 returned. Indices 0
    // to 7 are the untouched ones, which leaves 8 and 9 for the two returns.
    for (int i = 0; i < 10; ++i) {
        next.push_back(Defender({0, 0, 90}));
    }
    EXPECT_EQ(next[8], a);
    EXPECT_EQ(next[9], b);
}

TEST_F(Pools, ReturnIsIdempotentAndAdoptsForeignCopies) {
    Frames(1);
    GameObject* a = Defender({1, 0, 90});
    Return(a);
    // Measured after the first return, so the comparison isolates the second. A duplicate entry
    // would let the pool give one object to two users.
    const size_t freeCount = enemies->listFree().size();
    Return(a);
    EXPECT_EQ(enemies->listFree().size(), freeCount) << "a second return changes nothing";
    EXPECT_TRUE(enemies->listUse().empty());

    // A bullet a weapon made itself joins the bullet pool when it is handed back.
    GameObject* own = Instantiate(*bullets->bulletTemplate, Vec3(0.0f), kIdentity);
    // Read after the copy is made, so the extra entry can come only from the return.
    const size_t bulletsFree = bullets->listFree().size();
    bullets->deSpawnEnemy(*own);
    EXPECT_EQ(bullets->listFree().size(), bulletsFree + 1);
    EXPECT_FALSE(own->activeSelf());
    EXPECT_EQ(own->transform().parent(), &bullets->transform());
}

TEST_F(Pools, DefenderThatDiedComesBackWithItsModelAndHitCollider) {
    Frames(1);
    GameObject* d = Defender({0, 0, 90});
    Transform* model = d->transform().GetChild(0);
    // The code below relies on the model being child 0; the name check stops the test if the
    // prefab's children are reordered.
    ASSERT_EQ(model->gameObject().name, PoolEnemy::MESH_CHILD);
    auto* hit = d->GetComponentInChildren<Collider>(true);
    ASSERT_NE(hit, nullptr);
    // What its death does: the model hidden, the hit collider off.
    model->gameObject().SetActive(false);
    hit->SetEnabled(false);
    Return(d);
    // Everything else goes first; the dead one is handed out last.
    GameObject* again = nullptr;
    // Nine defenders are still free ahead of the returned one, so the tenth hand-out reaches it.
    // The model and hit pointers then still refer to its parts, and the reset may happen at the
    // return or at the hand-out.
    for (int i = 0; i < 10; ++i) {
        again = Defender({0, 0, 90});
    }
    ASSERT_EQ(again, d);
    EXPECT_TRUE(model->gameObject().activeSelf());
    EXPECT_TRUE(hit->enabled());
}

TEST_F(Pools, ReturnAllEmptiesTheInUseListUnderThePool) {
    Frames(1);
    // Twelve is two more than the preload, so preloaded and grown defenders are both covered.
    for (int i = 0; i < 12; ++i) {
        Defender({0, 0, 90});
    }
    enemies->desSpawnAllUse();
    EXPECT_TRUE(enemies->listUse().empty());
    EXPECT_EQ(enemies->listFree().size(), 12u);
    for (const auto& d : enemies->listFree()) {
        EXPECT_FALSE(d->activeSelf());
        EXPECT_EQ(d->transform().parent(), &enemies->transform());
    }
}

// --- bullets -----------------------------------------------------------------

struct BulletCase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int layer;
    Vec3 dir;
};

// Inherits the pool fixture, so each bullet case also gets its own engine and empty in-use list.
class Bullets : public Pools, public ::testing::WithParamInterface<BulletCase> {};

TEST_P(Bullets, HandOutPutsItOnItsLayerFlyingAlongDirWhateverThePar) {
    const BulletCase& c = GetParam();
    Frames(1);
    const Vec3 from(1, 1.2f, 3);
    GameObject* b = bullets->spawnEnemy(from, &castle->transform(), c.layer, c.dir);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->layer(), c.layer);
    EXPECT_EQ(b->transform().parent(), &bullets->transform()) << "par has no effect";
    EXPECT_EQ(bullets->listUse().size(), 1u);
    Frames(10);
    const Vec3 travelled = b->transform().position() - from;
    // Taking the length of the difference catches sideways drift as well as a wrong distance. With
    // a step of 3, ten frames along (0.6, 0, 0.8) should cover (18, 0, 24).
    EXPECT_NEAR(glm::length(travelled - c.dir * (10 * BulletController::STEP_PER_FRAME)), 0.0f,
                1e-3f)
        << "3 units of dir per frame, whatever the frame time";
}

// The cases cover both bullet layers, both z directions and a slanted one; each dir has length 1,
// since 0.36 + 0.64 = 1.
INSTANTIATE_TEST_SUITE_P(
    Sides, Bullets,
    ::testing::Values(BulletCase{"AllyForward", GameLayers::ALLY_BULLET, {0, 0, 1}},
                      BulletCase{"EnemyBack", GameLayers::ENEMY_BULLET, {0, 0, -1}},
                      BulletCase{"AllyAcross", GameLayers::ALLY_BULLET, {0.6f, 0, 0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pools, BulletGoesBackAfterOneAndAHalfSecondsAndAnEarlyReturnCancelsIt) {
    // Has to be set before the first frame, because that is when the preload reads it.
    bullets->preloadSize = 0;  // one bullet, so every hand-out reuses it
    Frames(1);
    GameObject* b = bullets->spawnEnemy(Vec3(0.0f), nullptr, GameLayers::ALLY_BULLET, {0, 0, 1});
    Frames(85);  // 1.42 s
    EXPECT_TRUE(b->activeSelf());
    Frames(8);  // 1.55 s
    EXPECT_FALSE(b->activeSelf()) << "its own return after 1.5 s";
    EXPECT_TRUE(bullets->listUse().empty());

    // Out again, hit (handed back) at 0.5 s, out again at once: its return is
    // 1.5 s after the last hand-out, not after the first.
    ASSERT_EQ(bullets->spawnEnemy(Vec3(0.0f), nullptr, GameLayers::ALLY_BULLET, {0, 0, 1}), b);
    Frames(30);
    bullets->deSpawnEnemy(*b);
    ASSERT_EQ(bullets->spawnEnemy(Vec3(0.0f), nullptr, GameLayers::ALLY_BULLET, {0, 0, 1}), b);
    // A return left over from the first hand-out would have fired by now and switched the bullet
    // off, so a still active bullet shows that handing it back cancelled that timer.
    Frames(65);  // 1.08 s after the last hand-out, 1.58 s after the first
    EXPECT_TRUE(b->activeSelf());
    Frames(30);  // 1.58 s after the last
    EXPECT_FALSE(b->activeSelf());
}

}  // namespace
