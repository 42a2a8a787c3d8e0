/*
 * Runs single tweens against a live Engine and checks the values they write, the callbacks they
 * fire and the moment they leave the TweenManager. A tween is started by a DO call, configured by
 * chained setters and then advanced by the engine's frames, so tests alternate between running
 * time and looking at the transform. Several tests cover lifetime: a tween whose target dies, or
 * whose engine shuts down, has to end without calling back. The ease curves are checked on their
 * own, without an engine.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

// The engine has to be the first member: the object below is created by a member initializer and
// needs a current engine.
class Tweens : public ::testing::Test {
  protected:
    Engine engine;
    GameObject* go = GameObject::Create("T");
    Transform& t = go->transform();

    void RunSeconds(float s, float dt = 0.01f) {
        // Rounded to the nearest whole frame, since a quotient such as 0.15 / 0.01 can fall just
        // short of 15.
        int n = static_cast<int>(s / dt + 0.5f);
        engine.Run(n, dt);
    }
};

// Compares by distance, so one tolerance covers all three axes, and prints both vectors on
// failure.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, eps)
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the Ease values being numbered from 0 without gaps up to kEaseCount.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f) << EaseName(e);
        // Just before the end the curve must already be close to 1, so a formula that is off but
        // has its last point patched to 1 would show up as a jump.
        EXPECT_NEAR(EaseValue(e, 0.999999f), 1.0f, 2e-3f) << EaseName(e);
        Ease parsed;
        // The name must lead back to the same curve, so two curves sharing a name would fail here.
        ASSERT_TRUE(ParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
    EXPECT_GT(EaseValue(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_LT(EaseValue(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f) << "back overshoots";
}

TEST_F(Tweens, ReachesItsEndValueExactly) {
    t.SetPosition({1, 2, 3});
    DOMove(t, {5, 2, 3}, 0.5f).SetEase(Ease::InOutCubic);
    RunSeconds(0.25f);
    EXPECT_GT(t.position().x, 1.0f);
    EXPECT_LT(t.position().x, 5.0f);
    // Runs to 0.75 s in total, well past the 0.5 s duration: the tween must stop on its end value
    // and leave the manager.
    RunSeconds(0.5f);
    ExpectNear(t.position(), {5, 2, 3}, 1e-5f);
    EXPECT_EQ(TweenManager::Current().count(), 0u);
}

TEST_F(Tweens, ChannelsTable) {
    // Starts one kind of tween on a fresh object and tells whether the transform arrived.
    struct Case {
        const char* name;
        std::function<void(Transform&)> start;
        std::function<bool(Transform&)> check;
    };
    std::vector<Case> cases = {
        {"MoveY", [](Transform& x) { DOMoveY(x, 4, 0.2f); },
         [](Transform& x) { return std::fabs(x.position().y - 4) < 1e-4f; }},
        {"LocalMoveZ", [](Transform& x) { DOLocalMoveZ(x, -2, 0.2f); },
         [](Transform& x) { return std::fabs(x.localPosition().z + 2) < 1e-4f; }},
        {"Scale", [](Transform& x) { DOScale(x, 2.0f, 0.2f); },
         [](Transform& x) { return glm::distance(x.localScale(), Vec3(2)) < 1e-4f; }},
        {"ScaleX", [](Transform& x) { DOScaleX(x, 3.0f, 0.2f); },
         [](Transform& x) {
             // The y scale is checked too, because a single-axis tween must leave the other axes
             // alone.
             return std::fabs(x.localScale().x - 3) < 1e-4f && x.localScale().y == 1;
         }},
        {"Rotate",
         [](Transform& x) {
             DORotate(x, {0, 90, 0}, 0.2f);
         },
         [](Transform& x) { return Angle(x.rotation(), Euler(0, 90, 0)) < 0.05f; }},
        {"LookAt",
         [](Transform& x) {
             // The object stands at the origin, so looking at (10, 0, 0) means a forward vector of
             // (1, 0, 0).
             DOLookAt(x, {10, 0, 0}, 0.2f);
         },
         [](Transform& x) { return glm::distance(x.forward(), Vec3(1, 0, 0)) < 1e-3f; }},
    };
    for (auto& c : cases) {
        GameObject* o = GameObject::Create(c.name);
        c.start(o->transform());
        // 0.3 s leaves a margin after the 0.2 s that each tween takes.
        RunSeconds(0.3f);
        EXPECT_TRUE(c.check(o->transform())) << c.name;
    }
}

TEST_F(Tweens, RotationShortWayAndBeyond360) {
    t.SetEulerAngles({0, 350, 0});
    float maxDelta = 0.0f;
    float last = 350.0f;
    // From 350 to 10 the short way is 20 degrees in 20 frames, about 1 degree a frame; the long
    // way would be about 17. DeltaAngle wraps, so passing from 359 to 0 also counts as a small
    // step.
    DORotate(t, {0, 10, 0}, 0.2f).SetEase(Ease::Linear);
    for (int i = 0; i < 25; ++i) {
        engine.Step(0.01f);
        float y = t.eulerAngles().y;
        maxDelta = std::max(maxDelta, std::fabs(Mathf::DeltaAngle(last, y)));
        last = y;
    }
    EXPECT_LT(maxDelta, 5.0f) << "the short way is 20 degrees, never 340";
    EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, 10.0f), 0.0f, 0.05f);

    // A full turn: beyond-360 mode spins once around and lands where it started.
    GameObject* spinner = GameObject::Create("Spin");
    int halfway = 0;
    // Turning by 360 degrees ends in the starting orientation, so the end alone cannot tell a spin
    // from no motion. At 18 degrees a frame, at least one frame falls in the 30 degree window
    // around 180, and that is what halfway counts.
    DORotate(spinner->transform(), {0, 360, 0}, 0.2f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .OnUpdate([&] {
            if (std::fabs(spinner->transform().eulerAngles().y - 180.0f) < 15.0f) {
                ++halfway;
            }
        });
    RunSeconds(0.3f);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(Angle(spinner->transform().rotation(), kIdentity), 0.1f);
}

TEST_F(Tweens, CallbacksFireInOrderAfterTheDelay) {
    std::vector<std::string> events;
    DOMoveX(t, 1, 0.1f)
        .SetDelay(0.2f)
        .OnStart([&] { events.push_back("start@" + std::to_string(engine.frameCount())); })
        .OnComplete([&] { events.push_back("complete"); })
        .OnKill([&] { events.push_back("kill"); });
    // Still inside the 0.2 s delay, so not even OnStart may have fired.
    RunSeconds(0.15f);
    EXPECT_TRUE(events.empty()) << "nothing moves during the delay";
    EXPECT_FLOAT_EQ(t.position().x, 0.0f);
    // Now at 0.45 s, past the end at 0.3. OnKill also follows a normal completion, as the last of
    // the three.
    RunSeconds(0.3f);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], "complete");
    EXPECT_EQ(events[2], "kill");
}

TEST_F(Tweens, KillFiresOnKillOnlyAndCompleteJumpsToTheEnd) {
    std::vector<std::string> events;
    Tween a = DOMoveX(t, 10, 1.0f).OnComplete([&] { events.push_back("a-complete"); }).OnKill([&] {
        events.push_back("a-kill");
    });
    RunSeconds(0.1f);
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    float x = t.position().x;
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(t.position().x, x) << "a killed tween stops where it was";

    GameObject* other = GameObject::Create("O");
    Tween b =
        DOMoveX(other->transform(), 4, 1.0f).OnComplete([&] { events.push_back("b-complete"); });
    // No frame has run since this tween was made: Complete alone writes the end value and fires
    // OnComplete.
    b.Complete();
    EXPECT_FLOAT_EQ(other->transform().position().x, 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a-kill", "b-complete"}));
}

TEST_F(Tweens, KillAllTweensOfATarget) {
    DOMoveX(t, 5, 1.0f);
    DOScale(t, 2.0f, 1.0f);
    GameObject* other = GameObject::Create("O");
    DOMoveX(other->transform(), 5, 1.0f);
    // The return value counts the tweens that ended: the move and the scale of t, but not the
    // other object's move.
    EXPECT_EQ(DOKill(t), 2);
    EXPECT_FALSE(IsTweening(t));
    EXPECT_TRUE(IsTweening(other->transform()));
}

TEST_F(Tweens, LoopsRestartYoyoAndEndless) {
    int steps = 0;
    DOMoveX(t, 1, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    // Each pass takes 0.1 s, so at 0.15 the second one is halfway back from 1 to 0.
    RunSeconds(0.15f);
    EXPECT_NEAR(t.position().x, 0.5f, 0.06f) << "on its way back";
    RunSeconds(0.1f);
    EXPECT_EQ(steps, 2);
    EXPECT_NEAR(t.position().x, 0.0f, 1e-4f) << "two yoyo loops end at the start";

    GameObject* r = GameObject::Create("R");
    DOMoveX(r->transform(), 1, 0.1f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
    // 0.25 s is the middle of the third pass, which started from 0 again.
    RunSeconds(0.25f);
    EXPECT_NEAR(r->transform().position().x, 0.5f, 0.06f);

    GameObject* inc = GameObject::Create("I");
    // Each pass starts where the last one ended, so three passes of 1 arrive at 3.
    DOMoveX(inc->transform(), 1, 0.1f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    RunSeconds(0.35f);
    EXPECT_NEAR(inc->transform().position().x, 3.0f, 1e-4f);

    GameObject* e = GameObject::Create("E");
    // A loop count of -1 repeats without end: after 5 s, some 50 passes, the tween is still
    // active.
    Tween endless = DOScale(e->transform(), 2.0f, 0.1f).SetLoops(-1, LoopType::Yoyo);
    RunSeconds(5.0f);
    EXPECT_TRUE(endless.IsActive());
}

TEST_F(Tweens, RelativeTargetIsReadWhenTheMotionStarts) {
    t.SetPosition({1, 0, 0});
    DOMoveX(t, 2, 0.1f).SetRelative().SetDelay(0.1f);
    // Half of the 0.1 s delay, so the start value has not been read yet. The move later starts
    // from 5 and ends at 5 + 2 = 7, not at 1 + 2 = 3.
    engine.Step(0.05f);
    t.SetPosition({5, 0, 0});  // moved during the delay
    RunSeconds(0.3f);
    EXPECT_NEAR(t.position().x, 7.0f, 1e-4f);
}

TEST_F(Tweens, TimeScaleAndIndependentUpdate) {
    engine.SetTimeScale(0.0f);
    GameObject* u = GameObject::Create("U");
    DOMoveX(t, 1, 0.1f);
    DOMoveX(u->transform(), 1, 0.1f).SetUpdate(true);
    // With the time scale at 0, only the tween set to independent update gets any time.
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(t.position().x, 0.0f);
    EXPECT_FLOAT_EQ(u->transform().position().x, 1.0f);
}

TEST_F(Tweens, ADestroyedTargetEndsItsTweenSilently) {
    bool called = false;
    DOMoveX(t, 1, 0.5f).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
    // The move would take 0.5 s, so it is still pending when its target goes; neither OnComplete
    // nor OnKill may set the flag.
    Destroy(go);
    RunSeconds(0.6f);
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenManager::Current().count(), 0u);
}

// A component whose tweens call back into it, as game code does.
class Flasher : public Component {
    ENG_COMPONENT(Flasher)
  public:
    std::string label = "flasher";
    std::vector<std::string>* log = nullptr;
    // The callbacks capture this and read label, so they must not run once the component is gone.
    // The second tween names no target, so a dead target cannot be what silences it.
    void Flash() {
        DOScale(transform(), 2.0f, 1.0f).OnKill([this] { log->push_back(label + ":scale-kill"); });
        DOVirtualFloat(0.0f, 1.0f, 1.0f, [](float) {}).OnKill([this] {
            log->push_back(label + ":float-kill");
        });
    }
};

TEST(TweenShutdown, TweensEndSilentlyWhenTheEngineGoes) {
    // Declared outside the inner block so that it outlives the engine and can be read after the
    // shutdown.
    std::vector<std::string> log;
    {
        Engine engine;
        auto* f = GameObject::Create("F")->AddComponent<Flasher>();
        f->log = &log;
        f->Flash();
        // 0.06 s of tweens that last 1 s, so both are still running when the engine is destroyed.
        engine.Run(3, 0.02f);
    }  // the component is freed before its tweens end: their callbacks must not run
    EXPECT_TRUE(log.empty());
}

// Something a tween can target that can die and be replaced at the same address.
struct Target : Object {
    float value = 0.0f;
};

TEST_F(Tweens, ATweenWhoseTargetIsGoneNeverCallsBack) {
    std::vector<std::string> log;
    // Destroyed at the end of a frame, then killed before the next pass noticed.
    GameObject* a = GameObject::Create("A");
    DOMoveX(a->transform(), 1, 1.0f).OnKill([&] { log.push_back("a-kill"); });
    Destroy(a);
    engine.Step(0.01f);
    // KillAll normally leads to OnKill, but here the target is already dead and the callback must
    // stay silent.
    TweenManager::Current().KillAll();

    // A new object in the dead one's memory is not its tweens' target.
    alignas(Target) unsigned char memory[sizeof(Target)];
    // Placement new puts the object at a known address, so that a second one can take exactly the
    // same place.
    auto* first = new (memory) Target;
    // Getter and setter hold the raw pointer. SetTarget is what ties the tween to the object's
    // life and keeps them from being used after it.
    DOTo([first] { return first->value; }, [first](float v) { first->value = v; }, 1.0f, 1.0f)
        .SetTarget(first)
        .OnKill([&] { log.push_back("first-kill"); });
    first->~Target();
    // Has the same address and type as the dead target, so comparing pointers alone would take it
    // for the tween's target.
    auto* second = new (memory) Target;
    EXPECT_FALSE(IsTweening(*second));
    EXPECT_EQ(DOKill(*second), 0);
    engine.Step(0.01f);
    EXPECT_FLOAT_EQ(second->value, 0.0f) << "the dead target's tween never wrote to the new one";
    // The memory is a plain array, so the destructor has to be called by hand.
    second->~Target();

    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(TweenManager::Current().count(), 0u);
}

TEST_F(Tweens, ShakeRotationFadesAndReturnsToTheStart) {
    t.SetEulerAngles({0, 45, 0});
    Quat start = t.rotation();
    float maxAngle = 0.0f;
    // The strength is 20 degrees around z, and OnUpdate records the largest angle from the start;
    // the limit of 20.5 leaves room for rounding.
    DOShakeRotation(t, 0.5f, Vec3(0, 0, 20), 10, 90.0f, true).OnUpdate([&] {
        maxAngle = std::max(maxAngle, Angle(t.rotation(), start));
    });
    RunSeconds(0.6f);
    EXPECT_GT(maxAngle, 1.0f) << "it shook";
    EXPECT_LE(maxAngle, 20.5f) << "never beyond its strength";
    EXPECT_LT(Angle(t.rotation(), start), 0.01f);
}

TEST_F(Tweens, ChainsStartTheNextStepFromTheCurrentState) {
    // Created inside the first tween's callback, when x is already 2, so the relative step ends at
    // 2 + 1 = 3.
    DOMoveX(t, 2, 0.1f).OnComplete([this] { DOMoveX(t, 1, 0.1f).SetRelative(); });
    RunSeconds(0.4f);
    EXPECT_NEAR(t.position().x, 3.0f, 1e-4f);
}

TEST_F(Tweens, DelayedCallAndVirtualFloat) {
    int calls = 0;
    // Starts outside the 0 to 10 range, so the final check cannot pass unless the setter ran.
    float last = -1.0f;
    DelayedCall(0.1f, [&] { ++calls; });
    DOVirtualFloat(0.0f, 10.0f, 0.1f, [&](float v) { last = v; });
    RunSeconds(0.05f);
    EXPECT_EQ(calls, 0);
    RunSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(last, 10.0f);
}

// Tries DestroyImmediate on its victim and notes where it was refused.
class ImmediateKiller : public Component {
    ENG_COMPONENT(ImmediateKiller)
  public:
    Ref<GameObject> victim;
    // A set, because OnUpdate is refused again in every frame and each place should be listed
    // once.
    std::set<std::string> refusedIn;
    void Try(const char* where) {
        // DestroyImmediate returns false when it refuses. The Ref is tested first, since it turns
        // false once its object is gone.
        if (victim && !victim->scene().DestroyImmediate(victim.get())) {
            refusedIn.insert(where);
        }
    }
    // Reaches two different phases of a frame: the routine phase after NextFrame and the end of
    // the frame after EndOfFrame.
    Routine Steps() {
        co_await NextFrame();
        Try("routine");
        co_await EndOfFrame();
        Try("end of frame");
    }
};

// Tween callbacks and routine steps run like hooks: DestroyImmediate from
// them is refused with a pointer to Destroy.
TEST_F(Tweens, DestroyImmediateFromCallbacksAndRoutineStepsIsRefused) {
    auto* killer = GameObject::Create("Killer")->AddComponent<ImmediateKiller>();
    killer->victim = GameObject::Create("Victim");
    DOMoveX(t, 1.0f, 0.05f).OnUpdate([killer] { killer->Try("OnUpdate"); }).OnComplete([killer] {
        killer->Try("OnComplete");
    });
    killer->StartRoutine(killer->Steps());
    Log::BeginCapture();
    // 0.1 s covers the 0.05 s tween to its OnComplete as well as both steps of the routine.
    RunSeconds(0.1f);
    const std::string captured = Log::EndCapture();
    ASSERT_TRUE(killer->victim) << "refused, so it stays";
    EXPECT_EQ(killer->refusedIn,
              (std::set<std::string>{"OnUpdate", "OnComplete", "routine", "end of frame"}));
    EXPECT_NE(captured.find("use Destroy"), std::string::npos) << captured;
}

}  // namespace
