/*
 * Runs an object pool inside a real engine with physics, tweens and routines, and checks what one
 * use of a copy may leave behind for the next. The fixture builds a bullet template and an empty
 * pool; each fixture test then takes copies with Get, gives them back with Return and steps the
 * engine by a fixed frame time. Shot and Zone write the callbacks they hear into one shared list
 * of lines, so a test can compare the exact order of events. The last test builds the pool from
 * JSON instead and needs no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/pool/ObjectPool.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialTweens.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tweens.h"

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

// A pooled bullet: counts its lifecycle, resets its per-use state in OnEnable,
// logs the physics callbacks it hears.
class Shot : public Component {
    ENG_COMPONENT(Shot)
  public:
    // May stay null: Note checks it before writing. The fixture sets it on the template, and the
    // copies write to the same list.
    Lines* log = nullptr;
    int awakes = 0;
    int enables = 0;
    int hitsThisUse = 0;

    void Awake() override { ++awakes; }
    void OnEnable() override {
        // Counts over the whole life of the copy, unlike hitsThisUse, so a test can tell the
        // number of uses from the state of the current one.
        ++enables;
        hitsThisUse = 0;
    }
    void OnTriggerEnter(Collider& o) override {
        ++hitsThisUse;
        Note("Enter", &o);
    }
    void OnTriggerStay(Collider& o) override { Note("Stay", &o); }
    void OnTriggerExit(Collider& o) override { Note("Exit", &o); }
    // Leaves a line only if it runs to its end, so a missing "Fuse" line shows that the routine
    // was stopped early.
    Routine Fuse(float seconds) {
        co_await Seconds(seconds);
        Note("Fuse", nullptr);
    }

  private:
    // Writes "Enter:zone" when there is another collider and the bare word, such as "Fuse", when
    // other is null.
    void Note(const char* what, Collider* other) {
        if (log) {
            log->push_back(std::string(what) + (other ? ":" + other->gameObject().name : ""));
        }
    }
};

// A trigger zone that logs what enters and leaves it.
class Zone : public Component {
    ENG_COMPONENT(Zone)
  public:
    // Must be set before the first trigger callback, since the callbacks below write through it
    // without a null check.
    Lines* log = nullptr;
    void OnTriggerEnter(Collider& o) override {
        log->push_back("zone:Enter:" + o.gameObject().name);
    }
    void OnTriggerExit(Collider& o) override { log->push_back("zone:Exit:" + o.gameObject().name); }
};

class Pool : public ::testing::Test {
  protected:
    Lines log;  // outlives the engine
    Engine engine;
    // Initialised from engine, so it has to be declared after it.
    PhysicsWorld* world = engine.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject* bulletTemplate = nullptr;
    ObjectPool* pool = nullptr;

    void SetUp() override {
        // The template is created among the engine's templates and not in the live scene; only
        // copies of it take part in a test.
        bulletTemplate = engine.templates().CreateObject("Bullet");
        bulletTemplate->AddComponent<Shot>()->log = &log;
        auto* sphere = bulletTemplate->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.25f;
        bulletTemplate->AddComponent<Rigidbody>()->useGravity = false;
        // The child gives the tests something below the root to tween, with a renderer that has a
        // material of its own.
        GameObject* trail = engine.templates().CreateObject("Trail", &bulletTemplate->transform());
        trail->AddComponent<MeshRenderer>();
        // Starts with nothing preloaded. A test may still change preloadCount, as long as it does
        // so before the first frame or the first Get.
        pool = MakePool(0);
    }

    ObjectPool* MakePool(int preload) {
        // The fields are filled in after AddComponent, which works because preloading waits for
        // Start or the first Get.
        auto* p = GameObject::Create("Pool")->AddComponent<ObjectPool>();
        p->prefab = bulletTemplate;
        p->preloadCount = preload;
        return p;
    }
    // Frame counts turn into seconds at 0.02 each: 10 frames are 0.2 s and 60 frames are 1.2 s.
    void Frames(int n) { engine.Run(n, 0.02f); }
    static Shot& ShotOf(GameObject* go) { return *go->GetComponent<Shot>(); }
    // The trail is the template's only child, hence index 0.
    static Transform& TrailOf(GameObject* go) { return *go->transform().GetChild(0); }
};

TEST_F(Pool, PreloadsAtStartOrAtTheFirstGetWhicheverComesFirst) {
    pool->preloadCount = 2;
    EXPECT_EQ(pool->freeCount(), 0u) << "nothing before the pool's Start";
    Frames(1);
    ASSERT_EQ(pool->freeCount(), 2u);
    for (Transform* child : pool->transform().children()) {
        EXPECT_FALSE(child->gameObject().activeSelf());
        EXPECT_EQ(ShotOf(&child->gameObject()).awakes, 1) << "a preloaded copy woke once";
    }

    ObjectPool* early = MakePool(3);
    // No frame has run since this pool was made, so Get itself has to do the preloading: three
    // copies made, one handed out, two left free.
    GameObject* first = early->Get(Vec3(0));
    EXPECT_EQ(early->freeCount(), 2u) << "three preloaded, one handed out";
    EXPECT_EQ(first->transform().parent(), &early->transform());
    Frames(1);
    // Compares the sum, because a second preload in Start would give 6 here whichever list the
    // copies landed in.
    EXPECT_EQ(early->freeCount() + early->inUseCount(), 3u) << "Start does not preload again";
}

TEST_F(Pool, HandsOutTheOldestReturnFirstAndGrowsWhenNoneIsFree) {
    pool->preloadCount = 2;
    Frames(1);
    GameObject* a = pool->Get(Vec3(0));
    GameObject* b = pool->Get(Vec3(0));
    GameObject* c = pool->Get(Vec3(0));  // the third: a new copy
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool->inUseCount(), 3u);
    EXPECT_EQ(pool->transform().childCount(), 3u);
    EXPECT_TRUE(pool->Return(b));
    EXPECT_TRUE(pool->Return(a));
    // b went back before a, so it comes out first: free copies form a queue, not a stack.
    EXPECT_EQ(pool->Get(Vec3(0)), b);
    EXPECT_EQ(pool->Get(Vec3(0)), a);
    pool->ReturnAll();
    EXPECT_EQ(pool->inUseCount(), 0u);
    EXPECT_EQ(pool->freeCount(), 3u) << "it grew to three and keeps them";
    // At ReturnAll the copies had been handed out in the order c, b, a. Returning the latest first
    // queues them as a, b, c, so the next Get yields a.
    EXPECT_EQ(pool->Get(Vec3(0)), a) << "ReturnAll returns the last handed out first";
}

TEST_F(Pool, GetPlacesAndActivatesAndEveryUseStartsAtOnEnable) {
    Frames(1);
    GameObject* castle = GameObject::Create("Castle");
    // Moving the parent off the origin shows that Get takes a world position: the shot has to
    // stand at (12, 1, 0), not at that offset from the castle.
    castle->transform().SetPosition(Vec3(10, 0, 0));
    const Quat turned = Euler(Vec3(0, 180, 0));
    GameObject* shot = pool->Get(Vec3(12, 1, 0), turned, &castle->transform());
    EXPECT_TRUE(shot->activeInHierarchy());
    EXPECT_EQ(shot->transform().parent(), &castle->transform());
    EXPECT_NEAR(Distance(shot->transform().position(), Vec3(12, 1, 0)), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(shot->transform().rotation(), turned)), 1.0f, 1e-5f);
    // A leftover value that only the reset in OnEnable can clear before the next use.
    ShotOf(shot).hitsThisUse = 7;
    pool->Return(shot);
    EXPECT_EQ(shot->transform().parent(), &pool->transform());
    EXPECT_FALSE(shot->activeSelf());

    EXPECT_EQ(pool->Get(Vec3(0)), shot);
    EXPECT_EQ(shot->transform().parent(), &pool->transform()) << "no parent: under the pool";
    // With no preload the copy is made by the first Get, so the two uses give two enables and a
    // single Awake.
    EXPECT_EQ(ShotOf(shot).enables, 2) << "one per use";
    EXPECT_EQ(ShotOf(shot).awakes, 1);
    EXPECT_EQ(ShotOf(shot).hitsThisUse, 0);
}

// Tweens and routines of one use must not run on into the next.
TEST_F(Pool, ReturnEndsTheTweensAndRoutinesOfTheUse) {
    Frames(1);
    GameObject* shot = pool->Get(Vec3(0));
    int killed = 0;
    // Three tweens share the killed counter: one on the root, one on the child and one on the
    // child's own material. The theme tween further down is left out of it.
    DOMove(shot->transform(), Vec3(0, 0, 50), 1.0f).OnKill([&] { ++killed; });
    DOScale(TrailOf(shot), 3.0f, 1.0f).OnKill([&] { ++killed; });
    Material& own = TrailOf(shot).gameObject().GetComponent<MeshRenderer>()->material();
    DOColor(own, Colors::Red, 1.0f).OnKill([&] { ++killed; });
    auto shared = Material::Create("Theme");
    GameObject* other = pool->Get(Vec3(0, 10, 0));
    // The theme material now sits on both shots, so returning one of them must not end a tween the
    // other still shows.
    TrailOf(other).gameObject().GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    TrailOf(shot).gameObject().GetComponent<MeshRenderer>()->materials.push_back(shared);
    Tween themeFade = DOColor(*shared, Colors::Blue, 1.0f);
    ShotOf(shot).StartRoutine(ShotOf(shot).Fuse(0.5f));
    // After 0.2 s the 1 s tweens and the 0.5 s fuse are all still running, so Return has something
    // to end.
    Frames(10);

    pool->Return(shot);
    // Read after Return as the baseline: neither the next Get nor the frames after it may change
    // the scale.
    const float scaleAtReturn = TrailOf(shot).localScale().x;
    EXPECT_EQ(killed, 3) << "tweens on the object, a child and its own material";
    EXPECT_FALSE(IsTweening(shot->transform()));
    EXPECT_TRUE(themeFade.IsActive()) << "a material others share keeps its tween";

    ASSERT_EQ(pool->Get(Vec3(5, 0, 0)), shot);
    // 1.2 s is longer than the tweens and the fuse would have needed, so anything that survived
    // Return would show by now.
    Frames(60);
    EXPECT_NEAR(Distance(shot->transform().position(), Vec3(5, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(TrailOf(shot).localScale().x, scaleAtReturn) << "the scale tween stays dead";
    EXPECT_EQ(std::count(log.begin(), log.end(), "Fuse"), 0) << "the last use's fuse never fires";
}

// Velocity, queued forces and trigger pairs of one use must not reach the next.
TEST_F(Pool, ReturnStopsTheBodyAndEndsTriggerPairsWithoutLeaks) {
    GameObject* zone = GameObject::Create("zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<Zone>()->log = &log;
    Frames(1);
    GameObject* shot = pool->Get(Vec3(0));
    auto* body = shot->GetComponent<Rigidbody>();
    body->SetVelocity(Vec3(0, 0, 3));
    body->SetAngularVelocity(Vec3(1, 0, 0));
    // At speed 3 one frame moves the shot about 0.06, so it is still well inside the zone when it
    // is returned.
    Frames(1);
    // The whole list is compared, so the order counts too: the zone hears the contact before the
    // shot does.
    EXPECT_EQ(log, (Lines{"zone:Enter:Bullet(Clone)", "Enter:zone"}));
    log.clear();

    // No frame runs between this call and Return, so the impulse is still queued when the shot
    // goes back and has to be dropped with it.
    body->AddForce(Vec3(0, 0, 500), ForceMode::Impulse);
    pool->Return(shot);
    // Checked before another frame runs: the zone gets its Exit from within Return and not from
    // the next physics step.
    EXPECT_EQ(log, Lines{"zone:Exit:Bullet(Clone)"}) << "the zone hears Exit, the shot nothing";
    log.clear();
    EXPECT_EQ(body->velocity(), Vec3(0));
    EXPECT_EQ(body->angularVelocity(), Vec3(0));
    Frames(3);
    EXPECT_EQ(log, Lines{}) << "a free object hears no physics callback";

    // Far outside the zone, so any trigger line from here on could only come from the previous
    // use.
    ASSERT_EQ(pool->Get(Vec3(20, 0, 0)), shot);
    Frames(3);
    EXPECT_EQ(log, Lines{}) << "no Exit or Enter left over from the last use";
    EXPECT_NEAR(Distance(shot->transform().position(), Vec3(20, 0, 0)), 0.0f, 1e-4f)
        << "neither the old velocity nor the queued impulse moved it";

    pool->Return(shot);
    // Back inside the zone: the pair ended by the earlier Return must be able to start again.
    ASSERT_EQ(pool->Get(Vec3(0.1f, 0, 0)), shot);
    Frames(1);
    EXPECT_EQ(log, (Lines{"zone:Enter:Bullet(Clone)", "Enter:zone"})) << "a fresh Enter";
}

TEST_F(Pool, DoubleAndForeignReturnsAreLoggedAndIgnored) {
    Frames(1);
    GameObject* shot = pool->Get(Vec3(0));
    // A copy of the same template that the pool did not make. Sharing the prefab is not enough for
    // Return to accept it.
    GameObject* stranger = Instantiate(*bulletTemplate, Vec3(0), kIdentity);
    Log::BeginCapture();
    EXPECT_TRUE(pool->Return(shot));
    EXPECT_FALSE(pool->Return(shot));
    EXPECT_FALSE(pool->Return(stranger));
    EXPECT_FALSE(pool->Return(nullptr));
    const std::string text = Log::EndCapture();
    EXPECT_NE(text.find("'Bullet(Clone)' returned twice"), std::string::npos) << text;
    EXPECT_NE(text.find("was not handed out by this pool"), std::string::npos) << text;
    EXPECT_EQ(pool->freeCount(), 1u);
    EXPECT_TRUE(stranger->activeSelf()) << "a foreign object is left alone";

    // Adopt is the way in for objects made elsewhere: it switches them off, moves them under the
    // pool and counts them as free, here from 1 to 2. A second call for the same object is
    // refused.
    EXPECT_TRUE(pool->Adopt(stranger));
    EXPECT_EQ(pool->freeCount(), 2u);
    EXPECT_FALSE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform().parent(), &pool->transform());
    EXPECT_FALSE(pool->Adopt(stranger));
}

TEST_F(Pool, NegativePreloadAndTemplatePoolsAreLoggedAndSafe) {
    pool->preloadCount = -3;
    // Capturing starts before the first frame because the message about the negative count comes
    // from the preload at Start.
    Log::BeginCapture();
    Frames(1);
    ObjectPool* inTemplate =
        engine.templates().CreateObject("Template Pool")->AddComponent<ObjectPool>();
    inTemplate->prefab = bulletTemplate;
    EXPECT_EQ(inTemplate->Get(Vec3(0)), nullptr);
    const std::string text = Log::EndCapture();
    EXPECT_EQ(pool->freeCount(), 0u);
    EXPECT_NE(pool->Get(Vec3(0)), nullptr) << "it still hands out, growing as it goes";
    EXPECT_NE(text.find("preloadCount -3 is negative"), std::string::npos) << text;
    EXPECT_NE(text.find("a template hands out nothing"), std::string::npos) << text;
}

TEST_F(Pool, ACopyDestroyedElsewhereDropsOut) {
    Frames(1);
    GameObject* shot = pool->Get(Vec3(0));
    // The pool is not told through Return. The counts are read after a frame, when the destroyed
    // copy must be in neither the free nor the used count.
    Destroy(shot);
    Frames(1);
    EXPECT_EQ(pool->inUseCount(), 0u);
    EXPECT_EQ(pool->freeCount(), 0u);
    EXPECT_NE(pool->Get(Vec3(0)), nullptr) << "a new copy";
}

TEST(PoolPrefab, TemplateAndPreloadCountComeFromJson) {
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    // "prefab" names a child in the same file. That child is inactive, so the template itself
    // stays off in the live pool, while the copies Get hands out must be active.
    PrefabResult r = PrefabLoader::LoadText(R"({
      "name": "Bullets", "components": [{"type": "ObjectPool", "prefab": "Bullet", "preloadCount": 4}],
      "children": [{"name": "Bullet", "active": false,
                    "components": [{"type": "SphereCollider", "isTrigger": true}]}]})",
                                            "Bullets.json", engine.templates());
    ASSERT_TRUE(r) << r.error;
    GameObject* live = Instantiate(*r.root);
    auto* pool = live->GetComponent<ObjectPool>();
    engine.Run(1, 0.02f);
    EXPECT_EQ(pool->freeCount(), 4u);
    GameObject* shot = pool->Get(Vec3(0, 3, 0));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->activeInHierarchy());
    EXPECT_NE(shot->GetComponent<SphereCollider>(), nullptr);

    // A pool with no prefab set returns null from Get and says so in the log.
    ObjectPool* empty = GameObject::Create("Empty")->AddComponent<ObjectPool>();
    Log::BeginCapture();
    EXPECT_EQ(empty->Get(Vec3(0)), nullptr);
    EXPECT_NE(Log::EndCapture().find("no prefab to copy"), std::string::npos);
}

}  // namespace
