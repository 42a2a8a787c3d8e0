/*
 * Plays sequences frame by frame and compares positions, callback order and the number of live
 * tweens with a timeline worked out by hand. Steps are laid out while the sequence is built; once
 * added, they run under it and no longer count as tweens of their own. Most tests advance time
 * through RunSeconds in 0.01 s frames, and Note collects callback names in one list so that their
 * order can be compared. Tolerances allow for a frame landing slightly beside the nominal time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

// The engine is declared first because the members after it are initialized in order, and
// GameObject::Create already needs a current engine.
class Sequences : public ::testing::Test {
  protected:
    Engine engine;
    GameObject* go = GameObject::Create("S");
    Transform& t = go->transform();
    std::vector<std::string> events;

    void RunSeconds(float s, float dt = 0.01f) {
        // Adding 0.5 rounds to the nearest frame count: 0.15 / 0.01 may come out just under 15,
        // and a plain cast would then run 14 frames.
        int n = static_cast<int>(s / dt + 0.5f);
        engine.Run(n, dt);
    }
    std::function<void()> Note(std::string what) {
        // Holds its own copy of the name but refers to the fixture's event list.
        return [this, what] { events.push_back(what); };
    }
    Transform& Other(const char* name) { return GameObject::Create(name)->transform(); }
};

TEST_F(Sequences, AppendJoinInsertAndIntervalsLayTheStepsOut) {
    // Join starts with the step appended before it, and Insert takes an absolute time. The z move
    // has its place at 0.25 and a delay of 0.25, so it moves from 0.5 to 1.0 and leaves the total
    // of 2 s unchanged.
    Sequence s = DOSequence()
                     .Append(DOMoveX(t, 2, 1.0f).SetEase(Ease::Linear))  // 0 - 1
                     .Join(DOScaleX(t, 3, 0.5f).SetEase(Ease::Linear))   // 0 - 0.5
                     .AppendInterval(0.5f)                               // to 1.5
                     .Append(DOMoveY(t, 1, 0.5f).SetEase(Ease::Linear))  // 1.5 - 2
                     .Insert(0.25f, DOMoveZ(t, 4, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    EXPECT_EQ(TweenManager::Current().count(), 1u) << "the steps do not run on their own";

    struct Sample {
        float at;
        Vec3 position;
        float scaleX;
    };
    // At 0.25 x has done a quarter of its way to 2, and the scale half of its way from 1 to 3. At
    // 0.75 z is halfway through its own 0.5 s, hence 2 of 4.
    const Sample samples[] = {
        {0.25f, {0.5f, 0, 0}, 2.0f},  // the z step waits for its place (0.25 + its delay)
        {0.75f, {1.5f, 0, 2}, 3.0f}, {1.25f, {2, 0, 4}, 3.0f},
        {1.75f, {2, 0.5f, 4}, 3.0f}, {2.0f, {2, 1, 4}, 3.0f},
    };
    float now = 0.0f;
    for (const Sample& sample : samples) {
        // Runs just the time since the previous sample, so the rows must be in ascending order.
        RunSeconds(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(glm::distance(t.position(), sample.position), 0.0f, 2e-3f) << "at " << now;
        EXPECT_NEAR(t.localScale().x, sample.scaleX, 2e-3f) << "at " << now;
    }
    // Two more frames, in case the sum of the 0.01 s steps stayed just below 2 s.
    RunSeconds(0.02f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, EachStepReadsItsStartWhenItBegins) {
    DOSequence()
        .Append(DOMoveX(t, 2, 0.2f))
        .AppendInterval(0.2f)
        .Append(DOMoveX(t, 1, 0.2f).SetRelative())           // from wherever x is then
        .Append(DOMoveY(t, 5, 0.2f).SetEase(Ease::Linear));  // from wherever y is then
    // 0.3 s lies inside the interval from 0.2 to 0.4, when no step is writing x.
    RunSeconds(0.3f);
    EXPECT_NEAR(t.position().x, 2.0f, 1e-4f);
    t.SetPosition({10, 3, 0});  // game code moves it between the steps
    // Now at 0.7 s. The relative step began at 0.4 with x at 10 and ended at 11; the y step runs
    // from 0.6 to 0.8, so it is halfway from 3 to 5.
    RunSeconds(0.4f);
    EXPECT_NEAR(t.position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(t.position().y, 4.0f, 2e-2f) << "halfway from where it was when the step began";
    RunSeconds(0.15f);
    EXPECT_NEAR(t.position().y, 5.0f, 1e-4f);
}

TEST_F(Sequences, OneLongFrameStillPlaysEverythingInTimeOrder) {
    // The first move takes 0 to 0.05 and the second 0.05 to 0.1, so the callback inserted at 0.075
    // falls in the middle of the second.
    Sequence s = DOSequence()
                     .AppendCallback(Note("c0"))
                     .Append(DOMoveX(t, 1, 0.05f)
                                 .SetRelative()
                                 .OnStart(Note("a-start"))
                                 .OnComplete(Note("a-done"))
                                 .OnKill(Note("a-kill")))
                     .AppendCallback(Note("c1"))
                     .Append(DOMoveX(t, 1, 0.05f)
                                 .SetRelative()
                                 .OnStart(Note("b-start"))
                                 .OnComplete(Note("b-done")))
                     .InsertCallback(0.075f, Note("mid-b"))
                     .Append(DOMoveX(t, 1, 0.05f).SetRelative())
                     .OnStart(Note("s-start"))
                     .OnComplete(Note("s-done"))
                     .OnKill(Note("s-kill"));
    // A single frame longer than the whole 0.15 s. The steps' OnKill comes after the sequence's
    // OnComplete and before its own OnKill, because the steps end together with their sequence.
    engine.Step(0.2f);
    EXPECT_NEAR(t.position().x, 3.0f, 1e-5f) << "every relative step started where the last ended";
    EXPECT_EQ(events,
              (std::vector<std::string>{"s-start", "c0", "a-start", "a-done", "c1", "b-start",
                                        "mid-b", "b-done", "s-done", "a-kill", "s-kill"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, RestartAndYoyoLoops) {
    int passes = 0;
    int loops = 0;
    // A relative step keeps the start it read the first time: every loop goes 0 -> 1.
    DOSequence()
        .Append(DOMoveX(t, 1, 0.1f).SetEase(Ease::Linear).SetRelative())
        .AppendCallback([&] { ++passes; })
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++loops; });
    Transform& u = Other("U");
    int middles = 0;
    // One pass takes 0.2 s: x first, then y. The way back undoes y from 0.2 to 0.3 and x from 0.3
    // to 0.4, and meets the callback at 0.1 and again at 0.3.
    DOSequence()
        .Append(DOMoveX(u, 1, 0.1f).SetEase(Ease::Linear))
        .Append(DOMoveY(u, 1, 0.1f).SetEase(Ease::Linear))
        .InsertCallback(0.1f, [&] { ++middles; })
        .SetLoops(2, LoopType::Yoyo);

    // The restarting sequence is halfway through its second pass, so one callback and one finished
    // loop are behind it.
    RunSeconds(0.15f);
    EXPECT_NEAR(t.position().x, 0.5f, 2e-2f);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(loops, 1);
    RunSeconds(0.1f);  // 0.25: yoyo on its way back through the second step
    EXPECT_NEAR(u.position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(u.position().y, 0.5f, 2e-2f);
    RunSeconds(0.1f);  // 0.35
    EXPECT_NEAR(u.position().x, 0.5f, 2e-2f);
    EXPECT_NEAR(u.position().y, 0.0f, 1e-4f);
    // At 0.45 s both have ended, the restarting one at 0.3 and the yoyo one at 0.4.
    RunSeconds(0.1f);
    EXPECT_NEAR(t.position().x, 1.0f, 1e-4f);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(loops, 3);
    EXPECT_NEAR(glm::length(u.position()), 0.0f, 1e-4f) << "two yoyo loops end at the start";
    EXPECT_EQ(middles, 2) << "passed once each way";
    EXPECT_EQ(TweenManager::Current().count(), 0u);
}

TEST_F(Sequences, KillStopsWhereItIsAndCompletePlaysTheRestAtOnce) {
    Sequence killed = DOSequence()
                          .Append(DOMoveX(t, 1, 1.0f).OnKill(Note("a-kill")))
                          .AppendCallback(Note("never"))
                          .OnComplete(Note("never"))
                          .OnKill(Note("s-kill"));
    Transform& u = Other("U");
    Sequence completed = DOSequence()
                             .Append(DOMoveX(u, 2, 1.0f))
                             .AppendCallback(Note("c"))
                             .Append(DOMoveY(u, 3, 1.0f).OnKill(Note("b-kill")))
                             .OnComplete(Note("done"))
                             .OnKill(Note("kill"));
    RunSeconds(0.2f);
    // Kill reports the unfinished step first and then the sequence; neither the pending callback
    // nor OnComplete runs.
    killed.Kill();
    float x = t.position().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a-kill", "s-kill"}));
    events.clear();
    // Complete works at once, without a frame: it runs the pending callback and OnComplete, puts
    // both moves at their end values, and then reports the kills from the step to the sequence.
    completed.Complete();
    EXPECT_EQ(events, (std::vector<std::string>{"c", "done", "b-kill", "kill"}));
    EXPECT_NEAR(glm::distance(u.position(), Vec3(2, 3, 0)), 0.0f, 1e-5f);
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(t.position().x, x);
    EXPECT_FALSE(killed.IsActive());
    EXPECT_FALSE(completed.IsActive());
}

TEST_F(Sequences, DOKillOfTheTargetEndsTheSequenceOrStopsOneStep) {
    Transform& a = Other("A");
    Transform& b = Other("B");
    // This sequence has no target of its own, so killing the tweens of b stops just the joined
    // step while a plays on.
    Sequence both =
        DOSequence().Append(DOMoveX(a, 1, 0.2f)).Join(DOMoveX(b, 1, 0.2f).OnKill(Note("b-kill")));
    // With SetTarget the sequence itself answers to DOKill(t). The call returns 1 although the
    // step inside moves the same transform.
    Sequence owned = DOSequence().Append(DOMoveY(t, 1, 0.2f)).SetTarget(&t).OnKill(Note("t-kill"));
    RunSeconds(0.05f);

    EXPECT_EQ(DOKill(b), 1);
    float bx = b.position().x;
    EXPECT_FALSE(IsTweening(b));
    EXPECT_TRUE(IsTweening(a));
    EXPECT_EQ(DOKill(t), 1);
    EXPECT_FALSE(owned.IsActive());
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(b.position().x, bx) << "the stopped step moves no more";
    EXPECT_NEAR(a.position().x, 1.0f, 1e-4f) << "the rest played on";
    EXPECT_EQ(events, (std::vector<std::string>{"b-kill", "t-kill"}));
    EXPECT_FALSE(both.IsActive());

    // A sequence whose target died ends silently, steps and all.
    GameObject* d = GameObject::Create("D");
    Sequence gone = DOSequence()
                        .Append(DOMoveX(d->transform(), 1, 0.2f).OnKill(Note("never")))
                        .SetTarget(d)
                        .OnKill(Note("never"));
    Destroy(d);
    RunSeconds(0.1f);
    EXPECT_FALSE(gone.IsActive());
    // Still the two events from before: neither the step's OnKill nor the sequence's was called.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(Sequences, ItsTweensBelongToItAndItIsBuiltBeforeItRuns) {
    Tween inner = DOMoveX(t, 5, 0.1f);
    Sequence s = DOSequence().Insert(0.3f, inner);
    Log::BeginCapture();
    // The tween already has an owner, so this Append is refused with a message, and so is the
    // SetDelay after it. The place at 0.3 s stays as it was, which the checks further down
    // confirm.
    DOSequence().Append(inner);
    inner.SetDelay(1.0f);
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("already belongs to a sequence"), std::string::npos) << log;
    EXPECT_NE(log.find("the sequence sets its timing"), std::string::npos) << log;

    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(t.position().x, 0.0f) << "it waits for its place in the sequence";
    EXPECT_TRUE(inner.IsActive());

    Transform& u = Other("U");
    Log::BeginCapture();
    // The sequence has been playing for 0.2 s, and its steps can no longer be changed.
    s.Append(DOMoveX(u, 1, 0.1f));
    log = Log::EndCapture();
    EXPECT_NE(log.find("after the sequence started"), std::string::npos) << log;
    // Reaches 0.5 s, past the inner tween's end at 0.3 + 0.1.
    RunSeconds(0.3f);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(u.position().x, 1.0f, 1e-4f) << "a refused tween simply runs on its own";
    EXPECT_FALSE(inner.IsActive()) << "it ended with its sequence";
}

TEST_F(Sequences, DelayUnscaledTimeAndNesting) {
    engine.SetTimeScale(0.0f);
    // With the time scale at 0, SetUpdate(true) is what lets this move. After 0.15 s, 0.1 s of it
    // spent on the delay, the 0.1 s tween is halfway.
    DOSequence().Append(DOMoveX(t, 1, 0.1f).SetEase(Ease::Linear)).SetUpdate(true).SetDelay(0.1f);
    RunSeconds(0.15f);
    EXPECT_NEAR(t.position().x, 0.5f, 2e-2f) << "plays in unscaled time after its delay";
    engine.SetTimeScale(1.0f);

    // A sequence inside a yoyo sequence plays backwards with it.
    Transform& u = Other("U");
    Sequence inner = DOSequence()
                         .Append(DOMoveX(u, 1, 0.1f).SetEase(Ease::Linear))
                         .AppendCallback(Note("inner"))
                         .Append(DOMoveY(u, 1, 0.1f).SetEase(Ease::Linear));
    // The outer pass takes 0.3 s: scale from 0 to 0.1, then the inner sequence from 0.1 to 0.3. At
    // 0.25 the inner y move is therefore halfway.
    DOSequence()
        .Append(DOScale(u, 2.0f, 0.1f).SetEase(Ease::Linear))
        .Append(inner)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Note("outer-done"));
    RunSeconds(0.25f);
    EXPECT_NEAR(u.localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(u.position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(u.position().y, 0.5f, 2e-2f);
    // Total 0.65 s, past both passes of 0.3 s. The inner callback was crossed once forwards and
    // once backwards, so it is noted twice.
    RunSeconds(0.4f);
    EXPECT_NEAR(glm::length(u.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(u.localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "inner", "outer-done"}));
}

}  // namespace
