/*
 * Runs an animator on a one-bone model and reads the outcome from the bone's local x, the state
 * names and times, and the frames on which events arrived. Loop, Other and Once move x through
 * separate ranges, so one number tells which clip is shown, how far it has played, or that two are
 * being blended. The fixture puts that controller and an EventLog on the same object, and the
 * tests then drive the engine by exact frame counts. A separate test at the end uses two bones and
 * two layers to cover masks.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so frame times are exact

struct Heard {
    std::string name;
    int64_t frame;
};

class EventLog : public Component, public AnimationEventReceiver {
    ENG_COMPONENT(EventLog)
  public:
    std::vector<Heard>* heard = nullptr;
    std::function<void(std::string_view)> react;
    // Records before reacting, so a reaction that restarts the animator cannot lose the event that
    // caused it. The name is copied into a string because the view may not outlive the call.
    void OnAnimationEvent(std::string_view functionName) override {
        if (heard) {
            heard->push_back({std::string(functionName), Engine::Current().frameCount()});
        }
        if (react) {
            react(functionName);
        }
    }
};

std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, bool loop, float base,
                                        std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->events = std::move(events);
    // A negative base leaves the clip without a sample function, so it moves no bone; the Still
    // state relies on this to expose the rest pose.
    if (base >= 0.0f) {
        // The time passed in is a fraction of the clip's length, not seconds: Once lasts 0.5 s,
        // yet it ends at x = 100 + 1 = 101 rather than 100.5.
        c->sample = [base](float t, const Pose&, Pose& pose) { pose[0].position.x = base + t; };
    }
    return c;
}

// Bone x shows which clip plays and where: Loop 0..1, Other 10..11, Once 100..101.
std::shared_ptr<AnimatorController> TestController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Test";
    c->bones = {"Bone"};
    AnimatorLayer layer;
    layer.defaultState = "Loop";
    auto state = [](std::shared_ptr<AnimationClip> clip, std::string next = "") {
        AnimatorState s;
        // The name has to be read before the next line moves the clip pointer away.
        s.name = clip->name;
        s.clip = std::move(clip);
        s.next = std::move(next);
        // With no fade, OnceThenLoop hands over to Loop at once and the test need not wait for a
        // blend.
        s.nextTransition = 0.0f;
        return s;
    };
    layer.states = {state(MakeClip("Loop", 1.0f, true, 0.0f, {{0.5f, false, "Half"}})),
                    state(MakeClip("Other", 1.0f, true, 10.0f)),
                    state(MakeClip("Once", 0.5f, false, 100.0f, {{0.5f, true, "End"}})),
                    state(MakeClip("OnceThenLoop", 0.5f, false, 100.0f), "Loop"),
                    state(MakeClip("Still", 1.0f, true, -1.0f))};
    // Zero-length fades let a test see the trigger's target as the current state after a single
    // step.
    layer.transitions = {{"Go", "Loop", "Other", 0.0f}, {"Any", "", "Once", 0.0f}};
    c->layers.push_back(layer);
    return c;
}

class AnimatorTest : public ::testing::Test {
  protected:
    // Must exist before SetUp runs, since GameObject::Create is not passed an engine.
    Engine engine;
    std::vector<Heard> heard;
    GameObject* go = nullptr;
    Transform* bone = nullptr;
    Animator* anim = nullptr;
    EventLog* log = nullptr;

    void SetUp() override {
        go = GameObject::Create("Model");
        bone = &GameObject::Create("Bone", &go->transform())->transform();
        anim = go->AddComponent<Animator>();
        anim->SetController(TestController());
        log = go->AddComponent<EventLog>();
        log->heard = &heard;
    }
    float BoneX() const { return bone->localPosition().x; }
    std::string Current() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
    std::vector<int64_t> FramesOf(const std::string& name) const {
        std::vector<int64_t> out;
        for (const auto& h : heard) {
            if (h.name == name) {
                out.push_back(h.frame);
            }
        }
        return out;
    }
};

TEST_F(AnimatorTest, LoopEventFiresOncePerLoopOnTheFrameThatReachesIt) {
    // A receiver that is disabled, or sits on a child, hears nothing.
    std::vector<Heard> others;
    auto* off = go->AddComponent<EventLog>();
    off->heard = &others;
    off->SetEnabled(false);
    // Both silent receivers write to the same list, so one emptiness check covers the two cases.
    bone->gameObject().AddComponent<EventLog>()->heard = &others;

    int64_t start = engine.frameCount();
    engine.Run(192, kDt);  // three loops of the 1 s clip
    // At 64 frames a second the event at 0.5 s is reached on frame 32, then once more every 64
    // frames: 32, 96, 160.
    EXPECT_EQ(FramesOf("Half"), (std::vector<int64_t>{start + 32, start + 96, start + 160}));
    EXPECT_TRUE(others.empty());
}

TEST_F(AnimatorTest, StateStartingExactlyAtAnEventFiresItOnce) {
    // Starts the 1 s clip right on the Half event. Ten frames cover about 0.16 s, too short to
    // come round to it again, so a count of two would mean it fired on entry and again on the
    // first advance.
    anim->Play("Loop", 0, 0.5f);
    engine.Run(10, kDt);
    EXPECT_EQ(FramesOf("Half").size(), 1u);
}

TEST_F(AnimatorTest, CrossFadeStartsTheNewStateAtItsOffsetAndBlends) {
    engine.Run(8, kDt);
    // The 0.25 s is the length of the fade, while 0.4 is where Other starts as a fraction of its
    // clip. Until the fade ends, Loop stays the current state and Other is reported as the next
    // one.
    anim->CrossFade("Other", 0.25f, -1, 0.4f);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), "Loop");
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "Other");
    EXPECT_FLOAT_EQ(anim->GetNextAnimatorStateInfo(0).normalizedTime, 0.4f);

    engine.Run(8, kDt);  // half way through the 0.25 s fade
    // Loop alone stays within 0..1 and Other within 10..11, so a value between 1 and 10 can only
    // come from mixing the two.
    EXPECT_GT(BoneX(), 1.0f);
    EXPECT_LT(BoneX(), 10.0f);

    engine.Run(8, kDt);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_EQ(Current(), "Other");
    // The new state kept advancing during the fade: 16 frames are 0.25 s of a 1 s clip, added to
    // the 0.4 it started from.
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f + 0.25f);
    EXPECT_FLOAT_EQ(BoneX(), 10.65f);
}

TEST_F(AnimatorTest, RepeatedCrossFadeToWhereTheLayerIsHeadingChangesNothing) {
    engine.Run(8, kDt);
    anim->CrossFade("Loop", 0.2f, -1, 0.9f);  // already playing
    EXPECT_FALSE(anim->IsInTransition(0));
    // The offset 0.9 was ignored along with the request, so the time is just the 8 frames played,
    // 0.125.
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 8 * kDt);

    anim->CrossFade("Other", 0.5f, -1, 0.0f);
    engine.Run(4, kDt);
    anim->CrossFade("Other", 0.5f, -1, 0.7f);  // already the target: the fade runs on
    // Four frames into the first fade gives 0.0625; a restarted fade would show 0.7 here.
    EXPECT_FLOAT_EQ(anim->GetNextAnimatorStateInfo(0).normalizedTime, 4 * kDt);

    // Play with an explicit time always restarts there.
    anim->Play("Other", 0, 0.0f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    anim->Play("Other");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, CrossFadeInterruptingAFadeStartsFromTheShownPose) {
    anim->CrossFade("Other", 1.0f);
    engine.Run(32, kDt);
    float shown = BoneX();
    anim->CrossFade("Once", 0.5f);
    // A step of 1/4096 s is about a thousandth of the 0.5 s fade, so Once, near x = 100, can add
    // only a little. The shown pose lies roughly midway between Loop at 0.5 and Other at 10.5, so
    // jumping to either would miss the 0.5 tolerance by far.
    engine.Step(kDt / 64.0f);
    EXPECT_NEAR(BoneX(), shown, 0.5f) << "no snap back to either clip";
}

// Two cross-fades before the animator's first frame (a soldier told to idle
// and then to run in the frame it appears): nothing was shown yet, so the
// second fade starts from the playing state.
TEST_F(AnimatorTest, CrossFadesBeforeTheFirstFrameFadeFromThePlayingState) {
    anim->CrossFade("Other", 0.5f);
    anim->CrossFade("Once", 0.5f);
    engine.Step(kDt);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "Once");
    // The bounds run from Loop's lowest x to Once's highest, the span that a blend of these states
    // has to stay within.
    EXPECT_GE(BoneX(), 0.0f);
    EXPECT_LT(BoneX(), 101.0f);
}

TEST_F(AnimatorTest, TriggersFollowTheirTransitionsAndUnusedOnesAreDropped) {
    anim->Play("Once");
    anim->SetTrigger("Go");  // Once has no "Go" transition
    engine.Step(kDt);
    EXPECT_EQ(Current(), "Once");
    // Loop does have a Go transition, so a trigger still pending from the step in Once would
    // switch to Other here.
    anim->Play("Loop");
    engine.Step(kDt);
    EXPECT_EQ(Current(), "Loop") << "a dropped trigger must not fire later";

    anim->SetTrigger("Go");
    engine.Step(kDt);
    EXPECT_EQ(Current(), "Other");
    anim->SetTrigger("Any");
    engine.Step(kDt);
    EXPECT_EQ(Current(), "Once");

    anim->Play("Loop");
    anim->SetTrigger("Go");
    // Both calls come before the step, so the reset takes the trigger back before any transition
    // could use it.
    anim->ResetTrigger("Go");
    engine.Step(kDt);
    EXPECT_EQ(Current(), "Loop");
}

TEST_F(AnimatorTest, OneShotHoldsItsLastPoseOrMovesToItsNextState) {
    anim->Play("Once");
    // 64 frames are 1 s, twice the clip's length: the time must stop at 1.0 instead of wrapping,
    // and the End event must not repeat while the last pose is held.
    engine.Run(64, kDt);
    EXPECT_EQ(Current(), "Once");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_FLOAT_EQ(BoneX(), 101.0f);
    EXPECT_EQ(FramesOf("End").size(), 1u) << "an event at the very end fires once";

    anim->Play("OnceThenLoop");
    // The 0.5 s clip takes 32 frames; the one extra frame leaves room for the switch to Loop.
    engine.Run(33, kDt);
    EXPECT_EQ(Current(), "Loop");
}

TEST_F(AnimatorTest, ReceiversMayRestartTheAnimatorFromAnEvent) {
    log->react = [&](std::string_view name) {
        if (name == "Half") {
            // Play is called from inside the event callback, while the animator is still updating.
            // Half arrives on frame 32, and the remaining 8 frames check that the new state
            // survives the rest of that update and keeps playing.
            anim->Play("Other");
        }
    };
    engine.Run(40, kDt);
    EXPECT_EQ(Current(), "Other");
    EXPECT_EQ(FramesOf("Half").size(), 1u);
}

TEST_F(AnimatorTest, BadNamesChangeNothing) {
    engine.Run(4, kDt);
    anim->Play("NoSuchState");
    anim->CrossFade("NoSuchState", 0.1f);
    // The state exists but layer 3 does not, so this covers a bad layer with a good name.
    anim->Play("Other", 3);
    EXPECT_EQ(Current(), "Loop");
    EXPECT_FALSE(anim->HasState(0, "NoSuchState"));
    EXPECT_FALSE(anim->HasState(1, "Loop"));
    EXPECT_TRUE(anim->HasState(0, "Other"));

    GameObject* strayObject = GameObject::Create("Stray");
    // Kept inactive while the controller name is set, so that the name is in place when the
    // animator is activated.
    strayObject->SetActive(false);
    auto* stray = strayObject->AddComponent<Animator>();
    stray->controllerName = "NoSuchController";
    strayObject->SetActive(true);
    stray->Play("Idle");
    engine.Run(2, kDt);
    EXPECT_EQ(stray->GetCurrentAnimatorStateInfo(0).name, "");
}

TEST_F(AnimatorTest, CopyKeepsTheOriginalsRestPose) {
    anim->Play("Other");
    engine.Run(8, kDt);
    ASSERT_GT(BoneX(), 10.0f);
    // Copied while the original's bone is displaced to about 10.125. Still writes nothing, so the
    // copied bone shows the rest pose: 0 if the copy took over the original's, about 10.125 if it
    // had captured the bone where it stood.
    GameObject* copy = Instantiate(*go);
    auto* copyAnim = copy->GetComponent<Animator>();
    copyAnim->Play("Still");
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(copy->transform().Find("Bone")->localPosition().x, 0.0f);
    EXPECT_GT(BoneX(), 10.0f) << "the original is untouched";
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTimeIsStopped) {
    auto* other = GameObject::Create("Ui")->AddComponent<Animator>();
    GameObject::Create("Bone", &other->transform());
    other->SetController(TestController());
    other->useUnscaledTime = true;
    engine.SetTimeScale(0.0f);
    engine.Run(16, kDt);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // 16 frames of unscaled time are 0.25 s, a quarter of the 1 s Loop.
    EXPECT_FLOAT_EQ(other->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

}  // namespace

namespace {

// Layer 0 drives both bones, layer 1 (masked to "Arm") overrides the arm.
TEST(AnimatorLayers, MaskedUpperLayerOverridesOnlyItsBonesAndTriggersReachEveryLayer) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>();
    c->bones = {"Leg", "Arm"};
    auto clip = [](const char* name, float value) {
        auto k = std::make_shared<AnimationClip>();
        k->name = name;
        // Each clip writes both bones, so the mask alone keeps the upper layer off the leg.
        k->sample = [value](float, const Pose&, Pose& pose) {
            pose[0].position.x = value;
            pose[1].position.x = value;
        };
        AnimatorState s;
        s.name = name;
        s.clip = k;
        return s;
    };
    AnimatorLayer base;
    base.states = {clip("Walk", 1.0f), clip("Stop", 2.0f)};
    base.transitions = {{"Halt", "", "Stop", 0.0f}};
    AnimatorLayer upper;
    upper.mask = {"Arm"};
    upper.states = {clip("Wave", 5.0f), clip("Salute", 6.0f)};
    // Both layers answer to the same trigger, so layer 0 must not use it up before layer 1 has
    // seen it.
    upper.transitions = {{"Halt", "", "Salute", 0.0f}};
    c->layers = {base, upper};

    GameObject* go = GameObject::Create("Body");
    Transform& leg = GameObject::Create("Leg", &go->transform())->transform();
    Transform& arm = GameObject::Create("Arm", &go->transform())->transform();
    auto* anim = go->AddComponent<Animator>();
    anim->SetController(c);
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(leg.localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(arm.localPosition().x, 5.0f);

    anim->SetTrigger("Halt");
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(leg.localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(arm.localPosition().x, 6.0f);

    // No layer is named, so the state has to be looked up by name; layer 0 must stay in Stop
    // although the request skips it.
    anim->CrossFade("Wave", 0.0f);  // only layer 1 has it
    engine.Step(kDt);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(1).name, "Wave");
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Stop");
}

}  // namespace
