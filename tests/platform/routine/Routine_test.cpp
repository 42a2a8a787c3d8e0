/*
 * Drives coroutine routines through an engine that is stepped by hand, and checks in which frame
 * and in what order each one goes on. Stepper and Sleeper are the probes: their coroutines append
 * text to a list after a wait, often with the frame number, and the tests compare that list with
 * the expected one. Starting a routine runs it up to its first wait, and everything later happens
 * inside Step or Run, so frame numbers can be worked out from the step length. Stopping is checked
 * through the lists and through the count of live routines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace eng;

namespace {

// Records the frame and scaled time at each step of its routines.
class Stepper : public Component {
    ENG_COMPONENT(Stepper)
  public:
    std::vector<std::string> steps;

    Routine WaitSeconds(float s) {
        steps.push_back("begin");
        co_await Seconds(s);
        steps.push_back("after@" + std::to_string(Engine::Current().frameCount()));
    }
    Routine WaitReal(float s) {
        co_await RealSeconds(s);
        steps.push_back("real@" + std::to_string(Engine::Current().frameCount()));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            steps.push_back("frame@" + std::to_string(Engine::Current().frameCount()));
        }
    }
    Routine Inner() {
        steps.push_back("inner-begin");
        co_await NextFrame();
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer-begin");
        // Inner runs as part of Outer: its first stretch runs within the same start call, and
        // Outer goes on in the same frame in which Inner ends.
        co_await Inner();
        steps.push_back("outer-end");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            steps.push_back("tick");
        }
    }
    Routine EndOfFrameStep() {
        co_await EndOfFrame();
        steps.push_back("eof@" + std::to_string(Engine::Current().frameCount()));
    }
    Routine Until(bool* flag) {
        // Only the pointer is captured and it is read again at each check, so the bool must
        // outlive the wait.
        co_await WaitUntil([flag] { return *flag; });
        steps.push_back("until");
    }
    // The handle is passed by address because it does not exist yet when the coroutine is created.
    // It may be read only after the first wait, when StartRoutine has returned and the caller has
    // stored it.
    Routine StopsItself(RoutineHandle* self) {
        co_await NextFrame();
        StopRoutine(*self);
        // Stopping does not cut the current stretch short: this line still runs, and the routine
        // ends at the next wait.
        steps.push_back("stopped-self");
        co_await NextFrame();
        steps.push_back("never");
    }
};

class Routines : public ::testing::Test {
  protected:
    Engine engine;
    Stepper* s = nullptr;
    void SetUp() override { s = GameObject::Create("S")->AddComponent<Stepper>(); }
};

TEST_F(Routines, FirstStepRunsAtOnceAndSecondsFollowScaledTime) {
    s->StartRoutine(s->WaitSeconds(0.5f));
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
    // The scale changes after the wait has begun and still counts. Each frame adds 1/120 s of
    // scaled time, so 0.5 s is reached in frame 60, not in frame 30.
    engine.SetTimeScale(0.5f);
    engine.Run(59, 1.0f / 60.0f);  // 59 real frames = 0.49 s scaled
    EXPECT_EQ(s->steps.size(), 1u);
    engine.Run(2, 1.0f / 60.0f);
    ASSERT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->steps[1], "after@60");
}

TEST_F(Routines, RealSecondsIgnoreTimeScaleZero) {
    engine.SetTimeScale(0.0f);
    s->StartRoutine(s->WaitReal(0.1f));
    // Five frames of 0.02 s make the 0.1 s of real time, although scaled time stands still.
    engine.Run(5, 0.02f);
    ASSERT_EQ(s->steps.size(), 1u);
    EXPECT_EQ(s->steps[0], "real@5");
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    // One frame passes before the start, so the first wait ends in frame 2. The routine finishes
    // in frame 4 and the last two of the five frames add nothing.
    engine.Step(0.016f);
    s->StartRoutine(s->Frames());
    engine.Run(5, 0.016f);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"frame@2", "frame@3", "frame@4"}));
}

TEST_F(Routines, AwaitingARoutineRunsItToItsEnd) {
    s->StartRoutine(s->Outer());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    engine.Step(0.016f);
    EXPECT_EQ(s->steps,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, DisablingOrDestroyingTheOwnerEndsItsRoutines) {
    s->StartRoutine(s->Forever());
    engine.Step(0.016f);
    EXPECT_EQ(s->steps.size(), 1u);
    s->SetEnabled(false);
    s->SetEnabled(true);
    engine.Run(3, 0.016f);
    EXPECT_EQ(s->steps.size(), 1u) << "a disabled owner's routine does not come back";
    // The same check for the whole object being deactivated, then for it being destroyed. After
    // Destroy only the engine is asked, as s may no longer be valid.
    s->StartRoutine(s->Forever());
    s->gameObject().SetActive(false);
    engine.Step(0.016f);
    EXPECT_EQ(engine.routines().count(), 0u);
    s->gameObject().SetActive(true);
    s->StartRoutine(s->Forever());
    Destroy(&s->gameObject());
    engine.Run(2, 0.016f);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, StopOneLeavesTheOthers) {
    RoutineHandle a = s->StartRoutine(s->Forever());
    s->StartRoutine(s->Forever());
    s->StopRoutine(a);
    engine.Step(0.016f);
    // Both routines write to the same list, so a single tick shows that exactly one of them still
    // runs.
    EXPECT_EQ(s->steps.size(), 1u);
    EXPECT_FALSE(engine.routines().IsRunning(a));
    s->StopAllRoutines();
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, ARoutineCanStopItselfMidStep) {
    RoutineHandle h;
    h = s->StartRoutine(s->StopsItself(&h));
    engine.Run(3, 0.016f);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"stopped-self"}));
}

TEST_F(Routines, EndOfFrameAndWaitUntil) {
    bool flag = false;
    s->StartRoutine(s->EndOfFrameStep());
    s->StartRoutine(s->Until(&flag));
    engine.Step(0.016f);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"eof@1"}));
    // The flag is still false in the first two frames, so the routine must keep waiting and goes
    // on only in the third.
    engine.Step(0.016f);
    flag = true;
    engine.Step(0.016f);
    EXPECT_EQ(s->steps.back(), "until");
}

// Notes "<name>@<frame>" into a shared log when one of its routines goes on.
class Sleeper : public Component {
    ENG_COMPONENT(Sleeper)
  public:
    std::vector<std::string>* log = nullptr;

    void Note(const std::string& name) {
        log->push_back(name + "@" + std::to_string(Engine::Current().frameCount()));
    }
    // The name is taken by value so that it lives in the coroutine's own frame. A reference to the
    // caller's temporary string would dangle after the first wait.
    Routine Scaled(std::string name, float s) {
        co_await Seconds(s);
        Note(name);
    }
    Routine Real(std::string name, float s) {
        co_await RealSeconds(s);
        Note(name);
    }
    Routine Frames(std::string name, int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
        }
        Note(name);
    }
    Routine Until(std::string name, const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        Note(name);
    }
};

TEST(RoutineOrder, EverythingDueInOneFrameGoesOnInStartOrder) {
    Engine engine;
    std::vector<std::string> log;
    bool flag = false;
    auto* s = GameObject::Create("S")->AddComponent<Sleeper>();
    s->log = &log;
    // At 0.02 s a frame, all but "g" are due in frame 5, whatever they wait for.
    s->StartRoutine(s->Scaled("a", 0.1f));
    s->StartRoutine(s->Until("b", &flag));
    s->StartRoutine(s->Real("c", 0.1f));
    // 0.09 s is not a whole number of frames: four frames give 0.08 s, so it wakes in the fifth,
    // together with the 0.1 s sleeps.
    s->StartRoutine(s->Scaled("d", 0.09f));
    s->StartRoutine(s->Frames("e", 5));
    s->StartRoutine(s->Scaled("g", 0.03f));
    engine.Run(4, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"g@2"}))
        << "a shorter sleep started later wakes first";
    flag = true;
    engine.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"g@2", "a@5", "b@5", "c@5", "d@5", "e@5"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST(RoutineOrder, SleepersWhoseOwnerStoppedNeverComeBack) {
    Engine engine;
    std::vector<std::string> log;
    std::vector<Sleeper*> owners;
    for (int i = 0; i < 300; ++i) {
        auto* s = GameObject::Create("S")->AddComponent<Sleeper>();
        s->log = &log;
        s->StartRoutine(s->Scaled("stopped", 1.0f));
        s->StartRoutine(s->Real("stopped-real", 1.0f));
        owners.push_back(s);
    }
    engine.Step(0.02f);
    for (size_t i = 0; i < owners.size(); ++i) {
        // Every third owner is destroyed, 100 of 300, and the other 200 are disabled, all with two
        // sleeps pending.
        if (i % 3 == 0) {
            Destroy(&owners[i]->gameObject());
        } else {
            owners[i]->SetEnabled(false);
        }
    }
    auto* late = GameObject::Create("L")->AddComponent<Sleeper>();
    late->log = &log;
    // Started after frame 1, it needs three more frames, as 0.04 s is too short and 0.06 s is
    // enough, hence frame 4.
    late->StartRoutine(late->Scaled("late", 0.05f));
    engine.Step(0.02f);
    for (size_t i = 0; i < owners.size(); ++i) {
        // Destroyed owners are skipped because their pointers must not be used. The others are
        // enabled again long before frame 50, when their 1 s sleeps would have been due.
        if (i % 3 != 0) {
            owners[i]->SetEnabled(true);
        }
    }
    engine.Run(100, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"late@4"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, StartOnInactiveComponentIsRefused) {
    s->gameObject().SetActive(false);
    RoutineHandle h = s->StartRoutine(s->Forever());
    // A refused start returns a handle with id 0 and leaves nothing registered.
    EXPECT_EQ(h.id, 0u);
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
