// Speed pads, jump pads and the jump itself, the end-of-track triggers and
// trap buttons, driven through physics where soldiers set them off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TrackKit.h"
#include "battle/EndgameController.h"
#include "crowd/BoostingTrigger.h"
#include "crowd/EndgameDetector.h"
#include "crowd/JumperTrigger.h"
#include "crowd/Obstacle_Trigger_Interface.h"
#include "crowd/TrapClips.h"
#include "crowd/TriggerButton.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/animation/Animator.h"

using namespace eng;

namespace {

// Drives pads, jumps, end-of-track triggers and trap buttons in a headless engine and checks the
// state they leave behind. Soldiers are moved by hand, usually 0.5 along z per frame, with one
// physics step after each move, so that trigger entries come from real overlaps. The button tests
// call OnButtonTriggered directly instead and then step the engine so that the animators can
// advance. Jump and animator trap cases are parameterised, with expected values derived from the
// gravity constant or from the trap's child order.
class TrackTriggers : public track_test::TrackWorld, public ::testing::Test {};

// --- speed pad -------------------------------------------------------------------

TEST_F(TrackTriggers, SpeedPadRestartsTheBoostForEveryMemberAndIgnoresNeutrals) {
    GameObject* pad = Spawn("prefabs/pads/SpeedPad", {0, 0, 10});
    GameObject* glow =
        pad->transform().Find("Glow") ? &pad->transform().Find("Glow")->gameObject() : nullptr;
    GameObject* fx = &pad->transform().Find("BoostFX")->gameObject();
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(pad->transform().GetChild(0), &glow->transform()) << "the glow is child 0";

    // A neutral soldier walking over the pad does nothing.
    GameObject* neutral = Soldier({0, 0, 6});
    // The neutral goes from z 6 to 15.5 in steps of 0.5, right across the pad at z 10, with a
    // physics step at each position.
    for (int i = 0; i < 20; ++i) {
        neutral->transform().SetPosition({0, 0, 6.0f + 0.5f * static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_FALSE(fx->activeSelf());
    Destroy(neutral);

    // A column of 20 members, one entering the pad every second step.
    GameObject* crowd = Crowd();
    auto* movement = crowd->GetComponent<AlliesMovement>();
    // Members stand 1 apart and the crowd advances 0.5 per step, so no two reach the pad in the
    // same step. That matters because the count below can rise by only one per step.
    for (int i = 0; i < 20; ++i) {
        Soldier({0, 0, -static_cast<float>(i)}, &crowd->transform());
    }
    int restarts = 0;
    // At the last step the crowd's root is at 6 + 0.5 * 79 = 45.5 and the rearmost member, 19
    // behind, at 26.5, so the entire column has passed the pad.
    for (int s = 0; s < 80; ++s) {
        // 99 is a marker written before each step. If a member enters, the timer starts again from
        // 0 and reads below 1 after the step; otherwise it stays far above 1.
        movement->boostingTime = 99.0f;  // StartBoosting puts it back to 0
        crowd->transform().SetPosition({0, 0, 6.0f + 0.5f * static_cast<float>(s)});
        Steps(1);
        restarts += movement->boostingTime < 1.0f ? 1 : 0;
    }
    EXPECT_FALSE(glow->activeSelf()) << "the pad's glow goes out when it fires";
    EXPECT_TRUE(fx->activeSelf()) << "the pick-up effect shows";
    EXPECT_EQ(restarts, 20) << "every member's entry restarts the boost, so it runs "
                               "BOOSTING_DURATION from the last one";
    EXPECT_TRUE(movement->boosting);
}

// --- jump pad and the jump ----------------------------------------------------

TEST_F(TrackTriggers, JumpPadThrowsEverySoldierThatReachesItsLip) {
    Spawn("prefabs/pads/JumpPad", {0, 0, 10});
    auto* pad = FindObjectOfType<JumperTrigger>();
    ASSERT_NE(pad, nullptr);
    GameObject* a = Soldier({-1, 0, 6});
    GameObject* b = Soldier({1, 0, 4});
    // The stranger has the same body and layer as the other two and crosses between them, so its
    // tag alone makes the difference.
    GameObject* stranger = Soldier({0, 0, 5}, nullptr, "Untagged");
    for (int s = 0; s < 16; ++s) {
        for (GameObject* g : {a, b, stranger}) {
            // The position is read anew each step and only z changes, so the height set by a
            // running jump is kept.
            Vec3 p = g->transform().position();
            g->transform().SetPosition({p.x, p.y, p.z + 0.5f});
        }
        Steps(1);
    }
    for (GameObject* g : {a, b}) {
        EXPECT_TRUE(g->GetComponent<AllyJumping>()->isJumping);
        EXPECT_TRUE(g->GetComponent<AllyStatus>()->invulnerable);
        EXPECT_TRUE(g->GetComponent<AllyStatus>()->jumping);
    }
    EXPECT_FALSE(stranger->GetComponent<AllyJumping>()->isJumping)
        << "only a soldier's standard collider sets the pad off";
    EXPECT_TRUE(pad->isTrigged) << "the pad has sounded";
}

// One take-off speed with the landing time and peak height it should give. The name becomes part
// of the test's name, so it may hold only letters and digits.
struct ArcCase {
    const char* name;
    float speed;
    float landsAt;  // seconds
    float peak;
};

class JumpArc : public track_test::TrackWorld, public ::testing::TestWithParam<ArcCase> {};

// The height is absolute; the jump ends on the first frame below 0.1 after 0.6 s,
// so a slow take-off dips below the ground until then.
TEST_P(JumpArc, FollowsTheParabolaAndLandsOnTheGround) {
    const ArcCase& c = GetParam();
    // A step finer than kStep keeps the sampling error small: the landing time may be off by two
    // steps, about 0.017 s.
    constexpr float kDt = 1.0f / 120.0f;
    GameObject* soldier = Soldier({2, 0, 0});
    auto* jump = soldier->GetComponent<AllyJumping>();
    auto* status = soldier->GetComponent<AllyStatus>();
    jump->startJumpingSpeed = c.speed;
    engine.Step(kDt);
    status->invulnerable = true;  // as during a boost
    jump->Jump();
    // A negative landed means the soldier is still in the air. The loop gives up after 3 s, so a
    // jump that never ends leaves -1 and fails the landing check instead of hanging the test.
    float t = 0.0f, peak = -1e9f, lowest = 1e9f, landed = -1.0f;
    while (t < 3.0f && landed < 0.0f) {
        engine.Step(kDt);
        t += kDt;
        const float y = soldier->transform().position().y;
        if (jump->isJumping) {
            // Peak and lowest are taken from airborne frames only. The landing frame is put
            // exactly on the ground and is checked separately.
            peak = std::max(peak, y);
            lowest = std::min(lowest, y);
            EXPECT_TRUE(status->invulnerable);
        } else {
            landed = t;
            EXPECT_FLOAT_EQ(y, 0.0f);
        }
    }
    EXPECT_NEAR(landed, c.landsAt, 2 * kDt);
    EXPECT_NEAR(peak, c.peak, 0.05f);
    EXPECT_FALSE(status->invulnerable) << "landing ends invulnerability, boost or not";
    EXPECT_FALSE(status->jumping);
    // The parabola returns to the ground at 2 * speed / gravity. That comes before 0.6 s exactly
    // when the speed is below 0.3 * gravity, and only then must the soldier have gone below zero.
    if (c.speed < 0.3f * Utilities::JUMPTING_GRAVITY_MAGNITUDE) {
        EXPECT_LT(lowest, 0.0f) << "a slow take-off dips below the ground before 0.6 s";
    }
    EXPECT_FLOAT_EQ(soldier->transform().position().x, 2.0f);
}

constexpr float kG = Utilities::JUMPTING_GRAVITY_MAGNITUDE;
// For take-off speed v the arc lands at 2v / kG and peaks at v * v / (2 * kG). Slow would be back
// at the ground before 0.6 s, so its landing time is that minimum instead, while its peak still
// follows the formula.
INSTANTIATE_TEST_SUITE_P(
    Speeds, JumpArc,
    ::testing::Values(ArcCase{"Default", 52.0f, 2 * 52.0f / kG, 52.0f * 52.0f / (2 * kG)},
                      ArcCase{"Medium", 30.0f, 2 * 30.0f / kG, 30.0f * 30.0f / (2 * kG)},
                      ArcCase{"Slow", 20.0f, 0.6f, 20.0f * 20.0f / (2 * kG)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackTriggers, DefaultJumpClearsAGapOfTwoTrackBoxesAtCrowdSpeed) {
    constexpr float kDt = 1.0f / 60.0f;
    constexpr float kBox = 6.25f;
    GameObject* soldier = Soldier({0, 0, 0});
    auto* jump = soldier->GetComponent<AllyJumping>();
    engine.Step(kDt);
    jump->Jump();
    float z = 0.0f;
    // z grows only while the jump lasts, so on exit it holds the distance covered in the air, to
    // be compared with 2 * 6.25 = 12.5. The height is read back each frame and left to the jump.
    while (jump->isJumping && z < 100.0f) {
        z += Utilities::CROWDS_STANDARD_MOVING_SPEED * kDt;  // the crowd runs on meanwhile
        Vec3 p = soldier->transform().position();
        soldier->transform().SetPosition({p.x, p.y, z});
        engine.Step(kDt);
    }
    EXPECT_GE(z, 2 * kBox);
}

// --- end-of-track triggers ----------------------------------------------------

GameObject* Detector(bool prebattle, GameObject* anchor) {
    // The box is 16 wide, 4 high and 1 deep, and its centre is raised by 2 so that it stands on
    // the ground. Placed at z 10, it reaches from 9.5 to 10.5. The anchor may be null, as the
    // pre-battle triggers here have none.
    GameObject* go = GameObject::Create(prebattle ? "PrebattleTrigger" : "BattleTrigger");
    go->SetLayer(GameLayers::TRACK_TRIGGER);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {16, 4, 1};
    box->center = {0, 2, 0};
    auto* d = go->AddComponent<EndgameDetector>();
    d->prebattleTrigger = prebattle;
    d->allyCrowdAnchor = anchor;
    return go;
}

TEST_F(TrackTriggers, EndTriggersFireOnceForTheFirstSoldierAndHandTheCrowdOver) {
    GameObject* master = GameObject::Create("GameMaster");
    auto* endgame = master->AddComponent<EndgameController>();
    // The detectors get no reference to the controller, so the shared static Instance has to be
    // set before a soldier reaches them.
    EndgameController::Instance = endgame;
    endgame->currentState = EndgameStates::Ready4Play;
    GameObject* anchor = GameObject::Create("AllyCrowdAnchor");
    GameObject* pre = Detector(true, nullptr);
    pre->transform().SetPosition({0, 0, 10});
    GameObject* battle = Detector(false, anchor);
    battle->transform().SetPosition({0, 0, 20});

    // The stranger starts ahead of the others. After three moves, at s == 2, it stands at z 10
    // inside the first trigger while the nearest soldier is only at 7.5, so a trigger that has
    // fired by then was set off by the wrong collider.
    GameObject* stranger = Soldier({0, 0, 8.5f}, nullptr, "Untagged");
    GameObject* first = Soldier({-1, 0, 6});
    GameObject* second = Soldier({1, 0, 5});
    // Prebattle is only a passing state, replaced by the time the loop ends, so the state is
    // recorded every frame and searched afterwards.
    std::vector<EndgameStates> states;
    for (int s = 0; s < 40; ++s) {
        for (GameObject* g : {stranger, first, second}) {
            Vec3 p = g->transform().position();
            g->transform().SetPosition({p.x, p.y, p.z + 0.5f});
        }
        Steps(1);
        if (s == 2) {
            EXPECT_TRUE(pre->GetComponent<BoxCollider>()->enabled())
                << "a collider that is not a soldier's does not set it off";
        }
        states.push_back(endgame->currentState);
    }
    // A disabled collider is the sign that a trigger has fired, and it keeps the second soldier,
    // arriving two steps later, from firing it again.
    EXPECT_FALSE(pre->GetComponent<BoxCollider>()->enabled()) << "the pre-battle trigger fired";
    EXPECT_FALSE(battle->GetComponent<BoxCollider>()->enabled()) << "the battle trigger fired";
    EXPECT_EQ(endgame->currentState, EndgameStates::DeployingStarted);
    EXPECT_NE(std::find(states.begin(), states.end(), EndgameStates::Prebattle), states.end());
}

TEST_F(TrackTriggers, EndTriggerWithoutAControllerOnlySwitchesItselfOff) {
    // Instance is static and outlives a single test, so it is cleared here rather than assumed to
    // be null.
    EndgameController::Instance = nullptr;
    GameObject* pre = Detector(true, nullptr);
    pre->transform().SetPosition({0, 0, 2});
    // The soldier is created inside the trigger, so the overlap exists from the first physics step
    // and no movement is needed.
    Soldier({0, 0, 2});
    Steps(2);
    EXPECT_FALSE(pre->GetComponent<BoxCollider>()->enabled());
}

// --- trap buttons -----------------------------------------------------------

// Notes each ChangeTrapStatus call in a shared log.
class CountingTrap : public Obstacle_Trigger_Interface {
    ENG_COMPONENT(CountingTrap)
  public:
    // Not owned. It must be set before the trap is triggered, because ChangeTrapStatus uses it
    // unchecked, and the log must outlive the calls.
    std::vector<std::string>* log = nullptr;
    void ChangeTrapStatus() override { log->push_back(gameObject().name); }
};

TEST_F(TrackTriggers, ScriptButtonPressedByAWholeCrowdRunsEachElementOnceInOrder) {
    std::vector<std::string> log;
    GameObject* set = GameObject::Create("TrapSet");
    GameObject* saw = GameObject::Create("Saw", &set->transform());
    GameObject* barrier = GameObject::Create("Barrier", &set->transform());
    saw->AddComponent<CountingTrap>()->log = &log;
    barrier->AddComponent<CountingTrap>()->log = &log;
    GameObject* button = Spawn("prefabs/TrapButton");
    button->transform().SetParent(&set->transform());
    auto* trigger = button->GetComponent<TriggerButton>();
    trigger->usingScript = true;
    // The list names Barrier before Saw, the reverse of their order in the hierarchy, so the log
    // shows which order the button follows. The null in the middle must be skipped without
    // stopping the elements after it.
    trigger->trapElements = {barrier->GetComponent<CountingTrap>(), nullptr,
                             saw->GetComponent<CountingTrap>()};
    Steps(1);
    // All 20 calls come within one frame, so the button has to block repeats at once and not wait
    // for the next update.
    for (int member = 0; member < 20; ++member) {  // the hazard handler, once per member per step
        trigger->OnButtonTriggered();
    }
    Steps(10);
    EXPECT_EQ(log, (std::vector<std::string>{"Barrier", "Saw"}));
    EXPECT_FALSE(trigger->buttonEnabled);
    auto* anim = button->GetComponent<Animator>();
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, TrapClips::PRESSED_STATE);
    EXPECT_LT(button->transform().Find("Dome")->localPosition().y, 0.05f) << "the dome went down";
}

struct AnimatorTrapCase {
    const char* name;
    // -1 selects the button's parent; 0 or more selects that child of the parent.
    int trapAnimatorIndex;
    int trapChild;  // -1: the button's parent is the trap
};

class AnimatorTrap : public track_test::TrackWorld,
                     public ::testing::TestWithParam<AnimatorTrapCase> {};

TEST_P(AnimatorTrap, ButtonSetsOffTheTrapItsIndexNames) {
    const AnimatorTrapCase& c = GetParam();
    GameObject* parent = GameObject::Create("Trap");
    parent->AddComponent<Animator>()->SetController(
        AnimatorController::Find(TrapClips::SPIKE_FLOOR_TRAP));
    // Creation order sets the child indices: Spikes is 0, OtherTrap is 1 and the button, attached
    // later, is 2. Index 1 therefore names OtherTrap. Both traps use the same controller, so only
    // the index can decide which one springs.
    GameObject::Create("Spikes", &parent->transform());
    GameObject* other = GameObject::Create("OtherTrap", &parent->transform());
    other->AddComponent<Animator>()->SetController(
        AnimatorController::Find(TrapClips::SPIKE_FLOOR_TRAP));
    GameObject::Create("Spikes", &other->transform());
    GameObject* button = Spawn("prefabs/TrapButton");
    button->transform().SetParent(&parent->transform());
    auto* trigger = button->GetComponent<TriggerButton>();
    trigger->trapAnimatorIndex = c.trapAnimatorIndex;
    Steps(1);
    // Repeated presses with a step between them must neither choose another trap nor take the
    // sprung one out of its state.
    for (int i = 0; i < 5; ++i) {
        trigger->OnButtonTriggered();
        Steps(1);
    }
    Animator* expected =
        c.trapChild < 0 ? parent->GetComponent<Animator>() : other->GetComponent<Animator>();
    // The other trap is checked too, because springing both would satisfy the check on the
    // expected one.
    Animator* untouched =
        c.trapChild < 0 ? other->GetComponent<Animator>() : parent->GetComponent<Animator>();
    EXPECT_EQ(trigger->obstacleAnimator.get(), expected);
    EXPECT_EQ(expected->GetCurrentAnimatorStateInfo(0).name, TrapClips::SPRUNG_STATE);
    EXPECT_EQ(untouched->GetCurrentAnimatorStateInfo(0).name, Utilities::IDLE_ANIMATION_NAME);
}

INSTANTIATE_TEST_SUITE_P(Index, AnimatorTrap,
                         ::testing::Values(AnimatorTrapCase{"MinusOneIsTheParent", -1, -1},
                                           AnimatorTrapCase{"IndexNamesParentsChild", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackTriggers, SpikeFloorTrapSpringsItsSpikesForAWhile) {
    GameObject* trap = Spawn("prefabs/obstacles/SpikeFloorTrap");
    Transform* spikes = trap->transform().Find("Spikes");
    auto* button = trap->GetComponentInChildren<TriggerButton>();
    ASSERT_NE(button, nullptr);
    Steps(2);
    // The resting height is read after two steps and kept, so the last check compares the spikes
    // with their own start and not with a fixed number.
    const float hidden = spikes->position().y;
    // The tips are taken as 1.8 above the spikes' origin, so the origin must rest below -1.8. The
    // check after the press needs it above -0.3, a rise of more than 1.5.
    EXPECT_LT(hidden + 1.8f, 0.0f) << "the spikes wait under the floor";
    button->OnButtonTriggered();
    Steps(15);  // 0.3 s
    EXPECT_GT(spikes->position().y + 1.8f, 1.5f) << "the spike tips stand well above the floor";
    Steps(200);  // 4 s
    EXPECT_NEAR(spikes->position().y, hidden, 1e-3f) << "and go down again";
}

}  // namespace
