/*
 * These tests check the table that says which of 32 layers may meet, at three levels. The first
 * group calls LayerMatrix directly. The Matrix fixture edits the world's table through the Physics
 * calls, then steps overlapping colliders and compares the callback log with the pairs that should
 * remain. The Settings fixture loads the same kind of rules from JSON, where the table changes
 * only once the loaded template is instantiated. Log capture covers the calls that report a
 * problem instead of failing.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "platform/core/Log.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/prefab/PrefabLoader.h"

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

// Bare layer numbers: engine tests never rely on the game's layer names.
constexpr int kAllies = 8;
constexpr int kEnemies = 9;
constexpr int kAllyShots = 14;
constexpr int kEnemyShots = 15;

struct PairCase {
    int a;
    int b;
    bool meets;
};

// Each pair is asked in both orders, so a setter that wrote only one half of the table would fail
// here even when the listed order reads correctly.
void ExpectCollides(const LayerMatrix& m, std::initializer_list<PairCase> cases) {
    for (const PairCase& c : cases) {
        EXPECT_EQ(m.Collides(c.a, c.b), c.meets) << c.a << " and " << c.b;
        EXPECT_EQ(m.Collides(c.b, c.a), c.meets) << c.b << " and " << c.a << " (symmetry)";
    }
}

TEST(LayerMatrix, MasksSetExactlyTheirLayersBothWays) {
    LayerMatrix m;
    // The mask replaces the whole row: with only bit 9 set, layer 14 stops meeting 0, 8 and even
    // itself. Row 9 and the other rows have to agree, which the swapped queries check.
    m.SetCollisionMask(kAllyShots, 1u << kEnemies);
    m.SetCollides(kAllies, kAllies, false);
    ExpectCollides(m, {{kAllyShots, kEnemies, true},
                       {kAllyShots, kAllies, false},
                       {kAllyShots, kAllyShots, false},
                       {kAllyShots, 0, false},
                       {kAllies, kAllies, false},
                       {kAllies, kEnemies, true},
                       {0, 31, true}});
    EXPECT_EQ(m.CollisionMask(kAllyShots), 1u << kEnemies);
    EXPECT_EQ(m.CollisionMask(0) & (1u << kAllyShots), 0u) << "the column follows the row";
    EXPECT_FALSE(m.Collides(-1, 0));
    EXPECT_FALSE(m.Collides(0, 32));
    m.SetCollides(40, 0, false);  // no layer: nothing changes
    // Row 0 has lost only bit 14, through the mask set above, so putting that bit back must give
    // the full mask. If layer 40 had been wrapped to 40 - 32 = 8, bit 8 would be missing and this
    // would fail.
    EXPECT_EQ(m.CollisionMask(0) | (1u << kAllyShots), LayerMatrix::kAll);
}

TEST(LayerMatrix, TriggerPairsDecideOnlyPairsOfTwoTriggers) {
    LayerMatrix m;
    // This second table is consulted only when both sides are triggers. Barring 3 and 4 here
    // leaves a trigger on 3 free to meet a solid on 4, and leaves layer 3 free to meet itself.
    m.SetTriggerPairsMeet(3, 4, false);
    EXPECT_FALSE(m.Meets(3, true, 4, true));
    EXPECT_TRUE(m.Meets(3, true, 4, false));
    EXPECT_TRUE(m.Meets(4, false, 3, true));
    EXPECT_TRUE(m.Meets(3, true, 3, true));
    m.SetCollides(3, 4, false);
    EXPECT_FALSE(m.Meets(3, true, 4, false)) << "the collision table decides first";
}

class Matrix : public test::PhysicsTest, public ::testing::Test {
  protected:
    // The layer is assigned after the collider has been added, so these tests depend on the world
    // using the layer the object has when the next step runs. The default position puts everything
    // at the origin, where all shapes overlap and only the layer rules can keep them apart.
    template <class C>
    C* Put(const char* name, int layer, bool trigger, const Vec3& at = Vec3(0)) {
        C* c = Make<C>(name, at, trigger);
        c->gameObject().SetLayer(layer);
        return c;
    }
};

// The game's case: a bullet is a trigger that hits the other side's triggers
// and solids, and nothing of its own side.
TEST_F(Matrix, BulletsMeetOnlyTheLayersTheirMaskNames) {
    Physics::SetLayerCollisionMask(kAllyShots, 1u << kEnemies);
    EXPECT_EQ(Physics::GetLayerCollisionMask(kAllyShots), 1u << kEnemies);
    Physics::IgnoreLayerCollision(kAllies, kEnemies);  // keep the soldiers out of the log
    Physics::IgnoreLayerCollision(kEnemies, kEnemies);
    Physics::IgnoreLayerCollision(kAllies, kAllies);
    Put<SphereCollider>("bullet", kAllyShots, true);
    Put<CapsuleCollider>("enemyTrigger", kEnemies, true);
    Put<BoxCollider>("enemySolid", kEnemies, false);
    Put<CapsuleCollider>("allyTrigger", kAllies, true);
    Put<BoxCollider>("allySolid", kAllies, false);
    Put<SphereCollider>("otherBullet", kAllyShots, true);
    Steps(1);
    // Two bullets times two enemy shapes leave four pairs, each heard by both sides, hence eight
    // lines. The collider created earlier comes first in its pair: "bullet" precedes the enemies,
    // while "otherBullet" was made last and follows them.
    EXPECT_EQ(Take(), (Lines{"bullet:Enter:enemyTrigger", "enemyTrigger:Enter:bullet",
                             "bullet:Enter:enemySolid", "enemySolid:Enter:bullet",
                             "enemyTrigger:Enter:otherBullet", "otherBullet:Enter:enemyTrigger",
                             "enemySolid:Enter:otherBullet", "otherBullet:Enter:enemySolid"}));
}

TEST_F(Matrix, IgnoredTriggerPairsKeepTheirTriggerSolidPairs) {
    Physics::IgnoreLayerTriggerPairs(3, 4);
    // The arguments are swapped on purpose, since the rule has to hold in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerTriggerPairs(4, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    Put<SphereCollider>("t3", 3, true);
    Put<SphereCollider>("t4", 4, true);
    Put<BoxCollider>("solid4", 4, false);
    Steps(1);
    EXPECT_EQ(Take(),
              (Lines{"t3:Enter:solid4", "solid4:Enter:t3", "t4:Enter:solid4", "solid4:Enter:t4"}));
    // Passing false lifts the rule. The two triggers have overlapped all along without being a
    // pair, so they begin with Enter while the older trigger-solid pairs carry on with Stay.
    Physics::IgnoreLayerTriggerPairs(3, 4, false);
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"t3:Enter:t4", "t4:Enter:t3", "t3:Stay:solid4", "solid4:Stay:t3",
                             "t4:Stay:solid4", "solid4:Stay:t4"}));
}

TEST_F(Matrix, IgnoredPairsNeverReachTheNarrowPhase) {
    Put<SphereCollider>("a", 3, true);
    Put<SphereCollider>("b", 4, true);
    Steps(1);
    EXPECT_EQ(world->broadphasePairCount(), 1u);
    Physics::IgnoreLayerCollision(3, 4);
    Steps(1);
    EXPECT_EQ(world->broadphasePairCount(), 0u);
    // The log was not taken after the first step, so it holds the Enter lines from before the rule
    // and the Exit lines it caused. A pair dropped by the layer filter must still be ended
    // properly.
    EXPECT_EQ(Take(), (Lines{"a:Enter:b", "b:Enter:a", "a:Exit:b", "b:Exit:a"}));
    // Collisions are allowed again first, so that the zero count below can come only from the
    // trigger pair rule.
    Physics::IgnoreLayerCollision(3, 4, false);
    Physics::IgnoreLayerTriggerPairs(3, 4);
    Steps(1);
    EXPECT_EQ(world->broadphasePairCount(), 0u) << "two triggers that may not meet";
}

TEST_F(Matrix, LayersOutsideTheRangeAreLoggedAndChangeNothing) {
    // This is a copy, not a reference, so it keeps the old state whatever the calls below do to
    // the world's table.
    const LayerMatrix before = world->layerMatrix();
    Log::BeginCapture();
    Physics::IgnoreLayerCollision(32, 0);
    Physics::SetLayerCollisionMask(-1, 0);
    Physics::IgnoreLayerTriggerPairs(0, 99);
    // An invalid layer is reported as not ignored, although LayerMatrix::Collides also answers
    // false for it. The two queries are therefore not plain opposites outside 0..31.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 32));
    const std::string text = Log::EndCapture();
    EXPECT_EQ(world->layerMatrix(), before);
    EXPECT_NE(text.find("IgnoreLayerCollision: layer 32"), std::string::npos) << text;
    EXPECT_NE(text.find("SetLayerCollisionMask: layer -1"), std::string::npos) << text;
    EXPECT_NE(text.find("IgnoreLayerTriggerPairs: layer 99"), std::string::npos) << text;
}

// --- PhysicsSettings: the matrix a scene carries ---

class Settings : public test::PhysicsTest, public ::testing::Test {
  protected:
    // The rules text is spliced in as the value of "layerMatrix", so it must be one complete JSON
    // value. The file name passed along is what the error tests look for.
    PrefabResult Load(const std::string& rules) {
        return PrefabLoader::LoadText(
            R"({"name": "Physics", "components": [{"type": "PhysicsSettings", "layerMatrix": )" +
                rules + "}]}",
            "Physics.json", engine.templates());
    }
};

TEST_F(Settings, RulesBuildTheMatrixWhenTheObjectWakes) {
    PrefabResult r = Load(R"([
        {"layer": 14, "only": [9]},
        {"layer": 8, "ignore": [8, "Water"]},
        {"layer": "Water", "ignore": ["Water"], "triggerPairs": true},
        {"layer": 15, "only": []}])");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(world->layerMatrix(), LayerMatrix()) << "a template changes nothing";

    Instantiate(*r.root);
    // The expected table is built with one setter call per layer pair or mask, mirroring the JSON.
    // "only" becomes a mask, so an empty list gives mask 0 and layer 15 meets nothing. "ignore"
    // clears single pairs, and with "triggerPairs" it edits the trigger table instead. The name
    // "Water" resolves to layer 4.
    LayerMatrix expected;
    expected.SetCollisionMask(kAllyShots, 1u << kEnemies);
    expected.SetCollides(kAllies, kAllies, false);
    expected.SetCollides(kAllies, 4, false);
    expected.SetTriggerPairsMeet(4, 4, false);
    expected.SetCollisionMask(kEnemyShots, 0);
    EXPECT_EQ(world->layerMatrix(), expected);
    EXPECT_TRUE(world->layerMatrix().Collides(4, 4)) << "only the trigger table changed for Water";
}

TEST_F(Settings, ItReplacesWhateverCodeSetBefore) {
    Physics::IgnoreLayerCollision(1, 2);
    PrefabResult r = Load(R"([{"layer": 3, "ignore": [3]}])");
    ASSERT_TRUE(r) << r.error;
    Instantiate(*r.root);
    // The rules are applied to a fresh default table, not on top of the current one, so pair 1 and
    // 2 meets again although no rule mentions it.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 3));
}

TEST(SettingsWithoutWorld, SayWhyNothingWasSet) {
    Engine engine;
    GameObject* go = GameObject::Create("Physics");
    Log::BeginCapture();
    // Unlike the fixtures, this engine has no PhysicsWorld added. The message must appear during
    // AddComponent itself, as no frame runs before the capture ends.
    go->AddComponent<PhysicsSettings>();
    const std::string text = Log::EndCapture();
    EXPECT_NE(text.find("PhysicsSettings on 'Physics': no physics world"), std::string::npos)
        << text;
}

TEST_F(Settings, BadRulesFailTheLoadWithTheirPath) {
    // Every case holds a single rule, which is why each error must point at "layerMatrix/0".
    // Giving both "only" and "ignore" and giving neither fail with the same text.
    const struct {
        const char* rules;
        const char* says;
    } cases[] = {
        {R"([{"layer": "NoSuchLayer", "only": []}])", "no layer named \"NoSuchLayer\""},
        {R"([{"layer": 3, "only": [40]}])", "layer 40 is not one of 0..31"},
        {R"([{"layer": 3, "only": [1], "ignore": [2]}])", "one of \"only\" or \"ignore\""},
        {R"([{"layer": 3}])", "one of \"only\" or \"ignore\""},
        {R"([{"only": [3]}])", "needs \"layer\""},
        {R"([{"layer": 3, "ignores": [3]}])", "unknown key 'ignores'"},
        {R"([{"layer": 3, "only": 3}])", "expected a list of layers"},
    };
    // A long bad value is quoted only in part.
    const std::string longName =
        std::string(R"([{"layer": ")") + std::string(20000, 'x') + R"(", "only": []}])";
    PrefabResult longOne = Load(longName);
    EXPECT_FALSE(longOne);
    EXPECT_NE(longOne.error.find("no layer named \"xxx"), std::string::npos) << longOne.error;
    // The name alone has 20000 characters, so staying under 400 proves that the message was
    // shortened.
    EXPECT_LT(longOne.error.size(), 400u) << longOne.error.substr(0, 400);
    for (const auto& c : cases) {
        PrefabResult r = Load(c.rules);
        EXPECT_FALSE(r) << c.rules;
        EXPECT_NE(r.error.find("Physics.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("layerMatrix/0"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
}

}  // namespace
