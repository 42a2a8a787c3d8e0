#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "PhysicsTestKit.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tweens.h"

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

class Triggers : public test::PhysicsTest, public ::testing::Test {};

struct PassCase {
    const char* name;
    bool moverTrigger;
    bool standingTrigger;
    bool moverKinematicBody;
};

class TriggerPass : public test::PhysicsTest, public ::testing::TestWithParam<PassCase> {};

// A capsule moved by code through a standing box: Enter on the first step of
// overlap, Stay while it lasts, Exit on the first step after, on both sides.
TEST_P(TriggerPass, EnterStayExitFollowTheOverlap) {
    const PassCase& c = GetParam();
    auto* mover = Make<CapsuleCollider>("mover", Vec3(-2.1f, 0, 0), c.moverTrigger);
    mover->radius = 0.5f;
    mover->height = 2.0f;
    if (c.moverKinematicBody) {
        Body(mover)->isKinematic = true;
    }
    Make<BoxCollider>("box", Vec3(0), c.standingTrigger);  // 1 x 1 x 1
    // Overlap while |x| < 1: steps 4..10 of x = -2.1 + 0.3 k.
    std::vector<Lines> perStep;
    for (int k = 0; k < 14; ++k) {
        mover->transform().SetPosition(Vec3(-2.1f + 0.3f * k, 0, 0));
        Steps(1);
        perStep.push_back(Take());
    }
    for (int k = 0; k < 14; ++k) {
        Lines expected;
        const char* event = k == 4 ? "Enter" : (k > 4 && k <= 10) ? "Stay" : k == 11 ? "Exit" : "";
        if (*event) {
            // The box registered second, so the mover hears first.
            expected = {std::string("mover:") + event + ":box",
                        std::string("box:") + event + ":mover"};
        }
        EXPECT_EQ(perStep[k], expected) << "step " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPass,
    ::testing::Values(PassCase{"MovingTriggerStaticSolid", true, false, false},
                      PassCase{"MovingSolidStaticTrigger", false, true, false},
                      PassCase{"BothTriggers", true, true, false},
                      PassCase{"KinematicTriggerStaticTrigger", true, true, true},
                      PassCase{"KinematicSolidStaticTrigger", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Hears Enter only; counts it.
class EnterOnly : public eng::Component {
    ENG_COMPONENT(EnterOnly)
  public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// Overrides OnTriggerStay only through its base.
class DerivedProbe : public test::Probe {
    ENG_COMPONENT(DerivedProbe)
};

TEST(TriggerStayHook, IsSetForTypesThatOverrideStayThemselvesOrThroughABase) {
    EXPECT_NE(test::Probe::kHooks() & detail::kHookTriggerStay, 0);
    EXPECT_NE(DerivedProbe::kHooks() & detail::kHookTriggerStay, 0);
    EXPECT_EQ(EnterOnly::kHooks() & detail::kHookTriggerStay, 0);
}

// Stay is sent only to components that override it, wherever they sit: on
// either side of the pair, inherited, on the body's object above the
// collider, or added while the pair lasts.
TEST_F(Triggers, StayReachesEveryComponentThatOverridesIt) {
    auto* zone = Make<BoxCollider>("zone", Vec3(0), true, false);
    zone->size = Vec3(4, 1, 1);
    auto* zoneEnters = zone->gameObject().AddComponent<EnterOnly>();
    // In a row inside the zone, apart from each other.
    Make<SphereCollider>("listener", Vec3(-1.5f, 0, 0))->radius = 0.4f;
    auto* heir = Make<SphereCollider>("heir", Vec3(-0.5f, 0, 0), false, false);
    heir->radius = 0.4f;
    heir->gameObject().AddComponent<DerivedProbe>()->log = &log;
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform().SetPosition(Vec3(0.5f, 5, 0));
    carrier->AddComponent<Rigidbody>()->isKinematic = true;
    carrier->AddComponent<test::Probe>()->log = &log;
    GameObject* sensor = GameObject::Create("sensor", &carrier->transform());
    auto* sensorShape = sensor->AddComponent<SphereCollider>();
    sensorShape->isTrigger = true;
    sensorShape->radius = 0.4f;
    auto* late = Make<SphereCollider>("late", Vec3(1.5f, 0, 0), false, false);
    late->radius = 0.4f;
    late->gameObject().AddComponent<EnterOnly>();

    carrier->transform().SetPosition(Vec3(0.5f, 0, 0));
    Steps(2);
    EXPECT_EQ(zoneEnters->enters, 4);
    EXPECT_EQ(Take(), (Lines{"listener:Enter:zone", "heir:Enter:zone", "carrier:Enter:zone",
                             "listener:Stay:zone", "heir:Stay:zone", "carrier:Stay:zone"}));

    late->gameObject().AddComponent<test::Probe>()->log = &log;
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"listener:Stay:zone", "heir:Stay:zone", "carrier:Stay:zone",
                             "late:Stay:zone"}));
}

TEST_F(Triggers, SolidsWithoutADynamicBodyRaiseNothing) {
    Make<BoxCollider>("a", Vec3(0));
    auto* b = Make<BoxCollider>("b", Vec3(0.5f, 0, 0));
    Body(b)->isKinematic = true;
    Steps(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(Triggers, DisabledColliderIsSilentAndEndsItsPairs) {
    Make<BoxCollider>("zone", Vec3(0), true);
    auto* a = Make<SphereCollider>("a", Vec3(0.2f, 0, 0));
    a->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(Take(), Lines{}) << "a disabled collider raises nothing";

    a->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(Take(), (Lines{"zone:Enter:a", "a:Enter:zone", "zone:Stay:a", "a:Stay:zone"}));

    // Disabling mid-overlap: the zone hears Exit at once, the disabled side nothing.
    a->SetEnabled(false);
    EXPECT_EQ(Take(), Lines{"zone:Exit:a"});
    Steps(2);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Triggers, DeactivatedOrDestroyedObjectEndsItsPairsWithAnExit) {
    Make<BoxCollider>("zone", Vec3(0), true);
    auto* a = Make<SphereCollider>("a", Vec3(0.2f, 0, 0));
    auto* b = Make<SphereCollider>("b", Vec3(-0.2f, 0, 0));
    Steps(1);
    Take();
    a->gameObject().SetActive(false);
    Destroy(&b->gameObject());
    Steps(1);  // b goes at the end of this frame, after its last Stay
    EXPECT_EQ(Take(), (Lines{"zone:Exit:a", "zone:Stay:b", "b:Stay:zone", "zone:Exit:b"}));
    Steps(1);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(Triggers, TemplatesNeverJoinTheWorld) {
    GameObject* prefab = engine.templates().CreateObject("Bullet");
    prefab->AddComponent<SphereCollider>()->isTrigger = true;
    EXPECT_EQ(world->colliderCount(), 0u);
    GameObject* copy = Instantiate(*prefab, Vec3(0), kIdentity);
    EXPECT_EQ(world->colliderCount(), 1u);
    Destroy(copy);
    Steps(1);
    EXPECT_EQ(world->colliderCount(), 0u);
}

TEST(TriggersAtShutdown, TearingDownTheSceneSendsNoExit) {
    std::vector<std::string> log;
    {
        Engine engine;
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        for (const char* name : {"a", "b"}) {
            GameObject* go = GameObject::Create(name);
            go->AddComponent<SphereCollider>()->isTrigger = true;
            go->AddComponent<test::Probe>()->log = &log;
        }
        engine.Run(1, 0.02f);
    }
    EXPECT_EQ(log, (Lines{"a:Enter:b", "b:Enter:a"}));
}

TEST_F(Triggers, LayerChangesApplyToStandingPairs) {
    Physics::IgnoreLayerCollision(3, 4);
    auto* zone = Make<BoxCollider>("zone", Vec3(0), true);
    zone->gameObject().SetLayer(3);
    auto* a = Make<SphereCollider>("a", Vec3(0));
    a->gameObject().SetLayer(4);
    Steps(2);
    EXPECT_EQ(Take(), Lines{});
    a->gameObject().SetLayer(5);
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"zone:Enter:a", "a:Enter:zone"}));
    zone->gameObject().SetLayer(4);
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"zone:Stay:a", "a:Stay:zone"})) << "4 and 5 still meet";
    a->gameObject().SetLayer(3);
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"zone:Exit:a", "a:Exit:zone"}));
}

// Scene changes made inside callbacks: pairs were collected before dispatch,
// so every later delivery re-checks who still exists and listens.
// A static trigger nested under moving parents follows every change of its
// world pose or shape, whether it is made on it, on an ancestor or on the
// collider's own fields (the sync keeps what it read while nothing moved).
TEST_F(Triggers, NestedTriggerFollowsEveryChangeOfItsPoseOrShape) {
    struct Case {
        const char* name;
        std::function<void(Transform& pivot, Transform& holder, BoxCollider& zone)> act;
    };
    const Case cases[] = {
        {"parent moved",
         [](Transform&, Transform& h, BoxCollider&) { h.SetLocalPosition(Vec3(3, 0, 0)); }},
        {"root turned",
         [](Transform& p, Transform&, BoxCollider&) { p.SetLocalEulerAngles(Vec3(0, 180, 0)); }},
        {"parent scaled",
         [](Transform&, Transform& h, BoxCollider&) { h.SetLocalScale(Vec3(13.0f)); }},
        {"centre moved", [](Transform&, Transform&, BoxCollider& z) { z.center = Vec3(6, 0, 0); }},
        {"size grown", [](Transform&, Transform&, BoxCollider& z) { z.size = Vec3(13.0f); }},
        {"re-parented",
         [](Transform&, Transform&, BoxCollider& z) {
             z.transform().SetParent(&GameObject::Create("other")->transform(), false);
             z.transform().parent()->SetPosition(Vec3(3, 0, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* pivot = GameObject::Create("pivot");
        GameObject* holder = GameObject::Create("holder", &pivot->transform());
        holder->transform().SetLocalPosition(Vec3(-3, 0, 0));
        GameObject* zoneObject = GameObject::Create("zone", &holder->transform());
        auto* zone = zoneObject->AddComponent<BoxCollider>();  // 1 x 1 x 1, at x = -3
        zone->isTrigger = true;
        zoneObject->AddComponent<test::Probe>()->log = &log;
        auto* ball = Make<SphereCollider>("ball", Vec3(3, 0, 0));  // radius 0.5
        Steps(2);
        EXPECT_EQ(Take(), Lines{});
        c.act(pivot->transform(), holder->transform(), *zone);
        Steps(1);
        const Lines lines = Take();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "zone:Enter:ball"), lines.end());
        if (Transform* other = zone->transform().parent(); other != &holder->transform()) {
            Destroy(&other->gameObject());
        }
        Destroy(pivot);
        Destroy(&ball->gameObject());
        Steps(1);
        Take();
    }
}

// Contacts are delivered like hooks: a DestroyImmediate from any of them is
// refused with a pointer to Destroy, and the step goes on.
TEST_F(Triggers, DestroyImmediateFromAContactCallbackIsRefused) {
    auto* zone = Make<BoxCollider>("zone", Vec3(0), true);
    auto* mover = Make<SphereCollider>("mover", Vec3(0.2f, 0, 0));
    Make<BoxCollider>("floor", Vec3(10, 0, 0));
    auto* ball = Make<SphereCollider>("ball", Vec3(10, 1.2f, 0));
    Body(ball, true);
    Ref<GameObject> bystander(GameObject::Create("bystander"));
    std::map<std::string, int> refused;
    auto tryDestroy = [&](test::Probe&, Collider&, const std::string& event) {
        if (bystander && !engine.scene().DestroyImmediate(bystander.get())) {
            ++refused[event];
        }
    };
    zone->GetComponent<test::Probe>()->react = tryDestroy;
    ball->GetComponent<test::Probe>()->react = tryDestroy;
    Log::BeginCapture();
    Steps(2);  // Enter, Stay
    mover->transform().SetPosition(Vec3(-5, 0, 0));
    Steps(30);  // Exit; the ball lands on the floor
    const std::string captured = Log::EndCapture();
    ASSERT_TRUE(bystander) << "refused, so it stays";
    for (const char* event : {"Enter", "Stay", "Exit", "Collision"}) {
        EXPECT_GE(refused[event], 1) << event;
    }
    EXPECT_NE(captured.find("use Destroy"), std::string::npos) << captured;
}

struct ReactCase {
    const char* name;
    std::function<void(test::Probe& zone, Collider& other)> act;
    Lines firstStep;
    Lines secondStep;
};

class CallbackChanges : public test::PhysicsTest, public ::testing::TestWithParam<ReactCase> {};

TEST_P(CallbackChanges, AreSafeAndOrdered) {
    const ReactCase& c = GetParam();
    auto* zone = Make<BoxCollider>("zone", Vec3(0), true);
    Make<SphereCollider>("m1", Vec3(0.2f, 0, 0));
    Make<SphereCollider>("m2", Vec3(-0.2f, 0, 0));
    auto* probe = zone->GetComponent<test::Probe>();
    probe->react = [&](test::Probe& self, Collider& other, const std::string& event) {
        if (event == "Enter" && other.gameObject().name == "m1") {
            c.act(self, other);
        }
    };
    Steps(1);
    EXPECT_EQ(Take(), c.firstStep);
    Steps(1);
    EXPECT_EQ(Take(), c.secondStep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackChanges,
    ::testing::Values(
        ReactCase{
            "DestroyOther",
            [](test::Probe&, Collider& o) { Destroy(&o.gameObject()); },
            {"zone:Enter:m1", "m1:Enter:zone", "zone:Enter:m2", "m2:Enter:zone", "zone:Exit:m1"},
            {"zone:Stay:m2", "m2:Stay:zone"}},
        ReactCase{"DeactivateOther",
                  [](test::Probe&, Collider& o) { o.gameObject().SetActive(false); },
                  {"zone:Enter:m1", "zone:Enter:m2", "m2:Enter:zone", "zone:Exit:m1"},
                  {"zone:Stay:m2", "m2:Stay:zone"}},
        ReactCase{"DeactivateSelf",
                  [](test::Probe& self, Collider&) { self.gameObject().SetActive(false); },
                  {"zone:Enter:m1"},
                  {}},
        ReactCase{"DestroySelf",
                  [](test::Probe& self, Collider&) { Destroy(&self.gameObject()); },
                  {"zone:Enter:m1", "m1:Enter:zone", "zone:Enter:m2", "m2:Enter:zone",
                   "m1:Exit:zone", "m2:Exit:zone"},
                  {}},
        ReactCase{
            "ReparentOther",
            [](test::Probe& self, Collider& o) { o.transform().SetParent(&self.transform()); },
            {"zone:Enter:m1", "m1:Enter:zone", "zone:Enter:m2", "m2:Enter:zone"},
            {"zone:Stay:m1", "m1:Stay:zone", "zone:Stay:m2", "m2:Stay:zone"}},
        ReactCase{"DisableOwnCollider",
                  [](test::Probe& self, Collider&) {
                      self.GetComponent<BoxCollider>()->SetEnabled(false);
                  },
                  {"zone:Enter:m1"},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A body resting on the ground never moves its bounds, so only the trigger's
// own moves can start a pair again: out and back along any axis, far or just
// past the edge, in one jump or tweened slowly (less than the broadphase's
// margin a step), is heard as Exit then Enter.
TEST_F(Triggers, StaticTriggerMovedOutAndBackIsReenteredByARestingBody) {
    struct Case {
        const char* name;
        Vec3 out;         // where the zone goes, from its start at the origin
        int stepsPerLeg;  // 1: set at once; more: a tween over that many steps
    };
    const Case cases[] = {
        {"z far", Vec3(0, 0, 4), 1},          {"z just out", Vec3(0, 0, 1.3f), 1},
        {"z slow tween", Vec3(0, 0, 2), 100}, {"z quick tween", Vec3(0, 0, 2), 8},
        {"x far", Vec3(4, 0, 0), 1},          {"x slow tween", Vec3(2, 0, 0), 100},
        {"y far", Vec3(0, 4, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ground = Make<BoxCollider>("ground", Vec3(0, -0.5f, 0), false, false);
        ground->size = Vec3(20, 1, 20);
        auto* ball = Make<SphereCollider>("ball", Vec3(0, 0.5f, 0));  // radius 0.5, resting
        Body(ball, true);
        auto* zone = Make<BoxCollider>("zone", Vec3(0), true);
        zone->size = Vec3(1.5f);
        Steps(60);  // settles
        Lines lines = Take();
        ASSERT_NE(std::find(lines.begin(), lines.end(), "zone:Enter:ball"), lines.end());

        auto glide = [&](Vec3 to) {
            if (c.stepsPerLeg == 1) {
                zone->transform().SetPosition(to);
            } else {
                DOMove(zone->transform(), to, 0.02f * static_cast<float>(c.stepsPerLeg));
            }
            Steps(c.stepsPerLeg + 5);
        };
        glide(c.out);
        lines = Take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "zone:Exit:ball"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "zone:Enter:ball"), 0);
        glide(Vec3(0));
        lines = Take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "zone:Enter:ball"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "ball:Enter:zone"), 1);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"ball:Stay:zone", "zone:Stay:ball"}))
            << "still inside";

        for (Component* part : {static_cast<Component*>(ground), static_cast<Component*>(ball),
                                static_cast<Component*>(zone)}) {
            Destroy(&part->gameObject());
        }
        Steps(1);
        Take();
    }
}

// A body never triggers its own triggers: a trigger that joins a body's object
// ends its pair with that body at once, and one that leaves it starts the pair
// again, though neither of them moves.
TEST_F(Triggers, TriggerJoiningOrLeavingABodyEndsOrRestartsItsPairWithIt) {
    auto* ball = Make<SphereCollider>("ball", Vec3(0));  // radius 0.5, floating at rest
    Body(ball);
    auto* zone = Make<BoxCollider>("zone", Vec3(0), true);
    Steps(2);
    EXPECT_EQ(Take(),
              (Lines{"ball:Enter:zone", "zone:Enter:ball", "ball:Stay:zone", "zone:Stay:ball"}));
    zone->transform().SetParent(&ball->transform(), true);
    Steps(3);
    EXPECT_EQ(Take(), (Lines{"ball:Exit:zone", "zone:Exit:ball", "ball:Exit:ball"}));
    zone->transform().SetParent(nullptr, true);
    Steps(2);
    EXPECT_EQ(Take(),
              (Lines{"ball:Enter:zone", "zone:Enter:ball", "ball:Stay:zone", "zone:Stay:ball"}));
}

// A crowd big enough for the hit sort's bulk path, with ids past one radix
// digit: trigger callbacks still come in ascending pair order (lower id
// first, each pair heard by its lower side first), and a solid pair's first
// contacts deepest first.
TEST_F(Triggers, CrowdedCallbacksComeInPairOrderAndContactsDeepestFirst) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back("t" + std::to_string(i));
        Make<SphereCollider>(names.back(), Vec3(0.01f * static_cast<float>(i), 0, 0), true);
    }
    auto* ground = Make<BoxCollider>("ground", Vec3(0, -10.5f, 0));
    ground->size = Vec3(20, 1, 20);
    auto* crate = Make<BoxCollider>("crate", Vec3(0, -9.6f, 0));  // sunk, tilted into the ground
    crate->transform().SetEulerAngles(Vec3(8, 0, 5));
    Body(crate);
    Steps(1);
    Lines expected;
    for (size_t a = 0; a < names.size(); ++a) {
        for (size_t b = a + 1; b < names.size(); ++b) {
            expected.push_back(names[a] + ":Enter:" + names[b]);
            expected.push_back(names[b] + ":Enter:" + names[a]);
        }
    }
    expected.push_back("ground:Collision:crate");
    expected.push_back("crate:Collision:ground");
    EXPECT_EQ(Take(), expected);
    const auto& contacts = crate->GetComponent<test::Probe>()->collisions.at(0).contacts;
    ASSERT_GE(contacts.size(), 2u);
    for (size_t i = 1; i < contacts.size(); ++i) {
        EXPECT_LE(contacts[i - 1].separation, contacts[i].separation) << i;
    }
    EXPECT_LT(contacts.front().separation, contacts.back().separation) << "depths differ";
}
