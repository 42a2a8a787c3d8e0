/*
 * Checks how routines wait for tweens and sequences with co_await, and in which frame they go on.
 * Waiter writes "name@frame" into a log owned by the fixture, so one comparison covers both the
 * order and the frame. A tween that ends during a frame lets its routine continue in the next
 * frame's routine phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

// Waits for tweens from a routine and notes the frame it went on in.
class Waiter : public Component {
    ENG_COMPONENT(Waiter)
  public:
    std::vector<std::string>* log = nullptr;

    // Needs log to be set first, which SetUp or the test does right after AddComponent.
    void Note(const std::string& what) {
        log->push_back(what + "@" + std::to_string(Engine::Current().frameCount()));
    }
    Routine Await(Tween tween, std::string name) {
        co_await tween;
        Note(name);
    }
    Routine MoveThenScale() {
        co_await DOMoveX(transform(), 1, 0.09f);
        Note("moved");
        // The scale and the interval add up to 0.09 s, so the wait covers the whole sequence and
        // not just its tween.
        co_await DOSequence().Append(DOScale(transform(), 2.0f, 0.05f)).AppendInterval(0.04f);
        Note("scaled");
    }
};

class AwaitTweens : public ::testing::Test {
  protected:
    Engine engine;
    std::vector<std::string> log;
    Waiter* w = nullptr;
    void SetUp() override {
        w = GameObject::Create("W")->AddComponent<Waiter>();
        w->log = &log;
    }
};

TEST_F(AwaitTweens, TheRoutineGoesOnAfterTheTweenEnds) {
    w->StartRoutine(w->MoveThenScale());
    // Four frames of 0.025 s make 0.1 s, the first total past the move's 0.09 s.
    engine.Run(4, 0.025f);  // the move completes in frame 4's tween pass
    EXPECT_TRUE(log.empty());
    engine.Step(0.025f);
    ASSERT_EQ(log, (std::vector<std::string>{"moved@5"})) << "at the next routine phase";
    EXPECT_FLOAT_EQ(w->transform().position().x, 1.0f);
    engine.Run(5, 0.025f);  // made in frame 5, the 0.09 s sequence plays from frame 6 on
    EXPECT_EQ(log.back(), "scaled@10");
    EXPECT_FLOAT_EQ(w->transform().localScale().x, 2.0f);
}

TEST_F(AwaitTweens, AKilledTweenEndsTheWaitAndAnEndedOneDoesNotWait) {
    GameObject* other = GameObject::Create("O");
    Tween move = DOMoveX(other->transform(), 5, 10.0f);
    Sequence seq = DOSequence().AppendInterval(10.0f);
    w->StartRoutine(w->Await(move, "move"));
    w->StartRoutine(w->Await(seq, "seq"));
    // A default Tween has nothing to wait for, so Note runs inside StartRoutine, before any frame.
    w->StartRoutine(w->Await(Tween{}, "nothing"));
    EXPECT_EQ(log, (std::vector<std::string>{"nothing@0"})) << "went straight on";
    engine.Step(0.02f);
    // Killed after frame 1, so the waiting routine goes on in frame 2; the sequence completed
    // after frame 2 follows in frame 3.
    move.Kill();
    DOKill(other->transform());
    engine.Step(0.02f);
    seq.Complete();
    engine.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"nothing@0", "move@2", "seq@3"}));
}

TEST_F(AwaitTweens, AnOwnerThatGoesAwayMeanwhileIsNeverResumed) {
    GameObject* other = GameObject::Create("O");
    // The tween moves a third object, so it plays to its end whatever happens to the two waiting
    // owners.
    Tween slow = DOMoveX(other->transform(), 1, 0.1f);
    w->StartRoutine(w->Await(slow, "destroyed-owner"));
    auto* disabled = GameObject::Create("D")->AddComponent<Waiter>();
    disabled->log = &log;
    disabled->StartRoutine(disabled->Await(slow, "disabled-owner"));
    engine.Step(0.02f);
    Destroy(&w->gameObject());
    disabled->SetEnabled(false);
    engine.Run(10, 0.02f);
    // Enabling the component again does not bring back the routine it lost when it was disabled.
    disabled->SetEnabled(true);
    engine.Run(2, 0.02f);
    EXPECT_FALSE(slow.IsActive());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
