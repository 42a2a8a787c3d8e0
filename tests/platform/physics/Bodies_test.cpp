/*
 * Checks rigid bodies, forces, collision and trigger reports, layer filtering, and the overlap and
 * ray queries. The tests place colliders with Make, give some of them a body with Body, advance
 * the world with Steps, and then compare transforms, velocities or the log. A log line reads
 * receiver, event, other, and a contact between two probed objects is reported from both sides, so
 * entries come in mirrored pairs. Many expected numbers are worked out from a step of 0.02 s and
 * stop being right if its length changes.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

// Engine tests use the engine's own layer names or bare numbers, never the game's.
constexpr int kWater = 4;
constexpr int kLayerA = 14;
constexpr int kLayerB = 15;

// The physics kit is a separate base beside testing::Test, which lets the parameterized fixtures
// below combine the same kit with TestWithParam.
class Bodies : public test::PhysicsTest, public ::testing::Test {};

TEST_F(Bodies, HeadOnDynamicBodiesCollideOnceEach) {
    auto* a = Make<SphereCollider>("a", Vec3(-1, 0, 0));
    auto* b = Make<SphereCollider>("b", Vec3(1, 0, 0));
    Rigidbody* ra = Body(a);
    Rigidbody* rb = Body(b);
    // The spheres have radius 0.5, so their surfaces are 1 apart and close at 10 units per second.
    // They meet after about 0.1 s, which is 5 of the 30 steps.
    ra->SetVelocity(Vec3(5, 0, 0));
    rb->SetVelocity(Vec3(-5, 0, 0));
    Steps(30);
    ASSERT_EQ(log, (Lines{"a:Collision:b", "b:Collision:a"}));

    const Collision& onA = a->GetComponent<test::Probe>()->collisions.at(0);
    EXPECT_EQ(onA.collider, b);
    EXPECT_EQ(onA.rigidbody, rb);
    EXPECT_EQ(onA.thisCollider, a);
    // The receiver's own velocity minus the other's: 5 - (-5) = 10 for a, and -5 - 5 = -10 for b.
    EXPECT_NEAR(onA.relativeVelocity.x, 10.0f, 1e-3f) << "approach speed, before the bounce";
    ASSERT_GE(onA.contactCount(), 1u);
    EXPECT_NEAR(onA.GetContact(0).point.x, 0.0f, 0.3f);
    EXPECT_LT(onA.GetContact(0).normal.x, -0.9f) << "points from b towards a";
    const Collision& onB = b->GetComponent<test::Probe>()->collisions.at(0);
    EXPECT_NEAR(onB.relativeVelocity.x, -10.0f, 1e-3f);
    EXPECT_GT(onB.GetContact(0).normal.x, 0.9f);

    EXPECT_LE(ra->velocity().x, 0.0f) << "the solver stopped or bounced them";
    EXPECT_LT(a->transform().position().x, b->transform().position().x);
}

TEST_F(Bodies, FallingBodyWritesItsPoseBackAndRestsOnTheGround) {
    auto* ground = Make<BoxCollider>("ground", Vec3(0, -0.5f, 0));
    // A box 1 high centred at y = -0.5 has its top at 0, so a ball of radius 0.5 rests with its
    // centre at 0.5.
    ground->size = Vec3(20, 1, 20);
    auto* ball = Make<SphereCollider>("ball", Vec3(0, 5, 0));
    Rigidbody* rb = Body(ball, true);
    // A trigger riding on the body follows it.
    GameObject* sensor = GameObject::Create("sensor", &ball->transform());
    sensor->AddComponent<SphereCollider>()->isTrigger = true;

    Steps(25);  // 0.5 s of free fall: y = 5 - g t^2 / 2, give or take one step of Euler
    // The formula gives 5 - 0.5 * 9.81 * 0.25 = 3.774. Moving in steps of 0.02 s is off by about
    // half of 9.81 * 0.5 * 0.02, or 0.05, which the tolerance of 0.1 covers. The velocity is a
    // plain sum of equal parts and so gets a tighter bound.
    EXPECT_NEAR(ball->transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.01f);
    EXPECT_TRUE(log.empty());

    Steps(150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(sensor->transform().position().y, ball->transform().position().y, 1e-5f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ball:Collision:ground"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ground:Collision:ball"), 1);
    // Only the ground's side can be counted, because the sensor was made without a probe.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ground:Enter:sensor"), 1)
        << "the riding trigger also touched the ground";
}

TEST_F(Bodies, GravityIsAWorldSettingEachBodyMayIgnore) {
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    Rigidbody* floating = Body(Make<SphereCollider>("floating", Vec3(0), false, false), false);
    Rigidbody* falling = Body(Make<SphereCollider>("falling", Vec3(5, 0, 0), false, false), true);
    // The change comes after the bodies were made and still has to reach them: 2 * 10 * 0.02 = 0.4
    // along x. The zero y speed shows that the old downward pull is gone and not merely added to.
    Physics::SetGravity(Vec3(2, 0, 0));
    Steps(10);
    EXPECT_EQ(floating->velocity(), Vec3(0));
    EXPECT_NEAR(falling->velocity().x, 0.4f, 1e-4f);
    EXPECT_NEAR(falling->velocity().y, 0.0f, 1e-6f);
}

struct ForceCase {
    ForceMode mode;
    float expectedDv;  // for (10, 0, 0) on a 2 kg body over one 0.02 s step
};

class ForceModes : public test::PhysicsTest, public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityForOneStepOnly) {
    auto* c = Make<SphereCollider>("b", Vec3(0), false, false);
    Rigidbody* rb = Body(c);
    rb->mass = 2.0f;
    rb->AddForce(Vec3(10, 0, 0), GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-4f);
    // Three more steps must add no speed, as a force lasts for one step. The distance of 4 * 0.02
    // * speed also shows that the new velocity already moves the body in the step that applied it.
    Steps(3);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-4f);
    EXPECT_NEAR(c->transform().position().x, 4 * 0.02f * GetParam().expectedDv, 1e-4f);
}

// Force and Impulse are divided by the 2 kg mass; Force and Acceleration are multiplied by the
// 0.02 s step. For an input of 10 that gives 10 / 2 * 0.02 = 0.1, 10 * 0.02 = 0.2, 10 / 2 = 5 and
// a plain 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f},
                                           ForceCase{ForceMode::Acceleration, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

struct BlastCase {
    const char* name;
    Vec3 body;
    // Beyond it there is no push: a sphere centred at 6 has its surface at 5.5, outside a radius
    // of 5. Zero turns the falloff off, so the whole force acts: 100 * 0.02 = 2.
    float radius;
    // Lowers the point the push comes from, for the direction only. With 3, the push on a body at
    // (3, 0, 0) runs from (0, -3, 0), equally along x and y, hence 0.70711 each. The falloff still
    // uses the real centre, so the length stays 1.
    float upwards;
    Vec3 expectedVelocity;  // after one step; sphere of radius 0.5, 1 kg, force 100
};

class Explosion : public test::PhysicsTest, public ::testing::TestWithParam<BlastCase> {};

TEST_P(Explosion, PushesAwayFromTheCentreWithFalloff) {
    const BlastCase& c = GetParam();
    auto* s = Make<SphereCollider>("b", c.body, false, false);
    Rigidbody* rb = Body(s);
    rb->AddExplosionForce(100.0f, Vec3(0), c.radius, c.upwards, ForceMode::Force);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, c.expectedVelocity.y, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, c.expectedVelocity.z, 1e-3f);
}

// Distance is measured to the sphere's surface: 2.5 of radius 5 gives half force,
// 100 * 0.5 / 1 kg * 0.02 s = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Explosion,
    ::testing::Values(BlastCase{"HalfwayOut", Vec3(3, 0, 0), 5.0f, 0.0f, Vec3(1, 0, 0)},
                      BlastCase{"OtherSide", Vec3(0, 0, -3), 5.0f, 0.0f, Vec3(0, 0, -1)},
                      BlastCase{"LiftedByModifier", Vec3(3, 0, 0), 5.0f, 3.0f,
                                Vec3(0.70711f, 0.70711f, 0)},
                      BlastCase{"OutsideRadius", Vec3(6, 0, 0), 5.0f, 0.0f, Vec3(0)},
                      BlastCase{"NoFalloffAtRadiusZero", Vec3(3, 0, 0), 0.0f, 0.0f, Vec3(2, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, RemovingAllConstraintsLetsABodyFall) {
    auto* c = Make<BoxCollider>("block", Vec3(0, 3, 0), false, false);
    Rigidbody* rb = Body(c, true);
    // Has to hold against gravity, the impulse and the torque together. The pose is compared
    // exactly, so even a tiny drift fails.
    rb->constraints = RigidbodyConstraints::FreezeAll;
    rb->AddForce(Vec3(50, 0, 0), ForceMode::Impulse);
    rb->AddTorque(Vec3(0, 10, 0), ForceMode::Impulse);
    Steps(20);
    EXPECT_EQ(c->transform().position(), Vec3(0, 3, 0));
    EXPECT_EQ(c->transform().rotation(), kIdentity);

    // Assigning a new mask replaces the old one, which frees x: 1 * 10 * 0.02 = 0.2, while gravity
    // still cannot move y.
    rb->constraints = RigidbodyConstraints::FreezePositionY;
    rb->SetVelocity(Vec3(1, 0, 0));
    Steps(10);
    EXPECT_FLOAT_EQ(c->transform().position().y, 3.0f) << "only the frozen axis stays";
    EXPECT_NEAR(c->transform().position().x, 0.2f, 1e-4f);

    rb->constraints = RigidbodyConstraints::None;
    // Ten steps of gravity give a speed of 9.81 * 0.2 = 1.96 and a drop of about 0.22 from y = 3,
    // so both bounds leave some room.
    Steps(10);
    EXPECT_LT(c->transform().position().y, 2.9f);
    EXPECT_LT(rb->velocity().y, -1.5f);
}

TEST_F(Bodies, MovingADynamicBodyByCodeTeleportsIt) {
    auto* c = Make<SphereCollider>("b", Vec3(0), false, false);
    Rigidbody* rb = Body(c);
    rb->SetVelocity(Vec3(0, 0, 1));
    Steps(5);
    c->transform().SetPosition(Vec3(10, 0, 0));
    Steps(1);
    EXPECT_NEAR(c->transform().position().x, 10.0f, 1e-5f);
    // The z of 0.1 gathered in the five earlier steps is overwritten by the new position, and one
    // more step at speed 1 adds 0.02.
    EXPECT_NEAR(c->transform().position().z, 0.02f, 1e-5f) << "keeps its velocity";
}

class Queries : public test::PhysicsTest, public ::testing::Test {
  protected:
    void SetUp() override {
        Put("near0", 0, Vec3(1, 0, 0), false);
        Put("far0", 0, Vec3(5, 0, 0), false);
        Put("ally", kWater, Vec3(0, 1, 0), true);
        Put("enemy", Layers::kUI, Vec3(0, 0, -1.2f), false);
        // This sphere and the next lie closer to the origin than the others, so a query that
        // ignored the enabled or active state would report them.
        Put("off", 0, Vec3(0, 0, 0.5f), false)->SetEnabled(false);
        Put("asleep", 0, Vec3(-0.5f, 0, 0), false)->gameObject().SetActive(false);
    }
    SphereCollider* Put(const char* name, int layer, Vec3 at, bool trigger) {
        auto* c = Make<SphereCollider>(name, at, trigger, false);
        c->radius = 0.5f;
        c->gameObject().SetLayer(layer);
        return c;
    }
    // Keeps the order of the query's result, so the comparisons also fix that order, which in
    // these tests is the order of creation.
    static Lines Names(const std::vector<Collider*>& found) {
        Lines out;
        for (Collider* c : found) {
            out.push_back(c->gameObject().name);
        }
        return out;
    }
};

TEST_F(Queries, OverlapSphereHonoursLayerMasksAndTriggers) {
    struct Case {
        // One bit per layer. 1u << 7 selects a layer that none of these spheres is on, so that
        // case finds nothing.
        uint32_t mask;
        bool triggers;
        Lines expected;
    };
    const Case cases[] = {
        {Physics::kAllLayers, true, {"near0", "ally", "enemy"}},
        {Physics::kAllLayers, false, {"near0", "enemy"}},
        {Layers::GetMask({"Water", "UI"}), true, {"ally", "enemy"}},
        {1u << Layers::kUI, true, {"enemy"}},
        {1u << 7, true, {}},
    };
    for (const Case& c : cases) {
        // Radius 1 reaches surfaces within 1 of the origin: near0 (0.5), ally (0.5), enemy (0.7).
        EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 1.0f, c.mask, c.triggers)), c.expected)
            << "mask " << c.mask;
    }
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0), -1.0f).empty());
}

TEST_F(Queries, OverlapSphereSeesObjectsMovedThisFrame) {
    GameObject* far = engine.scene().Find("far0");
    // No step runs between this move and the query, so the query itself has to see the new
    // position. The mask 1u keeps layer 0 only, which leaves out ally and enemy.
    far->transform().SetPosition(Vec3(0, -1, 0));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 1.0f, 1u)), (Lines{"near0", "far0"}));
}

TEST_F(Queries, RaycastFindsTheClosestHitOnTheMask) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "near0");
    // The front of near0 is at x = 0.5, which is 10.5 from the start at -10. The inactive sphere
    // at x = -0.5 lies on the same ray in front of it and must be passed over.
    EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The same ray with a length limit of 5 ends before the surface at 10.5.
    EXPECT_FALSE(Physics::Raycast(Vec3(-10, 0, 0), Vec3(1, 0, 0), &hit, 5.0f));
    // Going straight down from y = 10, the ray meets the ally, which is a trigger, and no active
    // solid sphere.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), &hit))
        << "triggers are skipped unless asked for";
    EXPECT_TRUE(
        Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), &hit, 20.0f, Physics::kAllLayers, true));
    EXPECT_EQ(hit.collider->gameObject().name, "ally");
}

TEST_F(Bodies, CollisionMatrixSeparatesIgnoredLayers) {
    auto* bullet = Make<SphereCollider>("bullet", Vec3(0), true);
    bullet->gameObject().SetLayer(kLayerA);
    auto* target = Make<BoxCollider>("target", Vec3(0.3f, 0, 0));
    target->gameObject().SetLayer(kLayerB);
    auto* ground = Make<BoxCollider>("ground", Vec3(3, -0.5f, 0));
    ground->size = Vec3(2, 1, 2);
    ground->gameObject().SetLayer(kLayerB);
    auto* ball = Make<SphereCollider>("ball", Vec3(3, 1, 0));
    ball->gameObject().SetLayer(kLayerA);
    Body(ball, true);

    // Set before the first step, so the overlapping pair is never reported. The setting has no
    // direction: it is made as A, B and read back as B, A.
    Physics::IgnoreLayerCollision(kLayerA, kLayerB);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kLayerB, kLayerA));
    Steps(50);
    EXPECT_EQ(log, Lines{});
    // 50 steps are 1 s of free fall, which takes the ball from y = 1 to about -4.
    EXPECT_LT(ball->transform().position().y, -2.0f) << "fell through the ignored ground";

    Physics::IgnoreLayerCollision(kLayerA, kLayerB, false);
    // The two shapes have overlapped all along without moving, and lifting the ignore is enough to
    // report Enter. The ball is far below the ground by now, so it adds no lines.
    Steps(1);
    EXPECT_EQ(log, (Lines{"bullet:Enter:target", "target:Enter:bullet"}));

    // Ignoring an existing pair ends it.
    Take();
    Physics::IgnoreLayerCollision(kLayerA, kLayerB);
    Steps(1);
    EXPECT_EQ(log, (Lines{"bullet:Exit:target", "target:Exit:bullet"}));
}

TEST_F(Bodies, BadSizesAreClampedWithAWarning) {
    Log::BeginCapture();
    auto* c = Make<SphereCollider>("odd", Vec3(0), true);
    c->radius = -3.0f;
    // Shares its centre with the odd sphere, so the two overlap however small the clamped radius
    // is.
    Make<SphereCollider>("other", Vec3(0.0f, 0, 0));
    auto* rb = Body(Make<BoxCollider>("weightless", Vec3(5, 0, 0), false, false));
    // A mass of zero cannot be divided by, so it too is clamped, with a warning that names the
    // component type and the object.
    rb->mass = 0.0f;
    Steps(2);
    std::string text = Log::EndCapture();
    EXPECT_NE(text.find("SphereCollider on 'odd'"), std::string::npos) << text;
    EXPECT_NE(text.find("Rigidbody on 'weightless'"), std::string::npos) << text;
    EXPECT_EQ(log.front(), "odd:Enter:other") << "still a (tiny) working trigger";
}

}  // namespace
