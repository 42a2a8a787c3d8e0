/*
 * Builds three animator controllers in code and registers a factory for each by name during static
 * initialisation. The button and the spike floor share one shape: an idle state that leaves the
 * pose alone and a second state entered on the "ButtonClicked" trigger. The saw has a single
 * looping state and needs no trigger. The pose functions receive the clip's progress as a fraction
 * and add an offset to the pose they are handed, so the motion is relative to wherever the piece
 * was placed.
 */
#include "crowd/TrapClips.h"

#include <cmath>

#include "game/Utilities.h"

using eng::AnimationClip;
using eng::AnimatorController;
using eng::AnimatorLayer;
using eng::AnimatorState;
using eng::Pose;

namespace {

// Eases from 0 to 1 with zero slope at both ends, so a motion starts and stops without a jerk. For
// example 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5. The clamp keeps inputs outside 0 to
// 1 from running back along the cubic.
float Smooth(float t) {
    t = eng::Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

AnimatorState State(const char* name, std::shared_ptr<AnimationClip> clip) {
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    return s;
}

// The empty pose function writes nothing, so this state shows the bone at rest.
AnimatorState StillIdle() {
    return State(Utilities::IDLE_ANIMATION_NAME,
                 AnimationClip::Make("Idle", 1.0f, true, [](float, const Pose&, Pose&) {}));
}

// Idle, then `pressed` on "ButtonClicked".
std::shared_ptr<AnimatorController> Triggered(const char* name, const char* bone,
                                              AnimatorState pressed) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    c->bones = {bone};
    AnimatorLayer base;
    base.name = "Base Layer";
    AnimatorState idle = StillIdle();
    // Must come before the states are filled in: the next line moves `pressed` away, and its name
    // is still needed here.
    base.transitions.push_back({Utilities::BUTTON_CLICKED_TRIGGER, idle.name, pressed.name, 0.0f});
    base.states = {idle, std::move(pressed)};
    c->layers.push_back(std::move(base));
    return c;
}

}  // namespace

std::shared_ptr<AnimatorController> TrapClips::TrapButton() {
    return Triggered(TRAP_BUTTON, "Dome",
                     State(PRESSED_STATE, AnimationClip::Make(PRESSED_STATE, 0.15f, false,
                                                              [](float t, const Pose&, Pose& pose) {
                                                                  // Subtracts from the incoming height instead of
                                                                  // setting it; halfway through the clip the dome is
                                                                  // 0.11 down.
                                                                  pose[0].position.y -=
                                                                      0.22f * Smooth(t);
                                                              })));
}

std::shared_ptr<AnimatorController> TrapClips::SpikeFloorTrap() {
    constexpr float kRise = 0.12f, kHold = 2.4f, kFall = 0.5f, kLength = kRise + kHold + kFall;
    AnimatorState sprung = State(
        SPRUNG_STATE,
        AnimationClip::Make(SPRUNG_STATE, kLength, false, [=](float t, const Pose&, Pose& pose) {
            // Turns the fraction back into seconds so that the three phases can be compared in
            // seconds. With a length of 3.02 s, t = 0.5 is 1.51 s and falls in the hold; at 2.77 s
            // the fall is half done, so `up` is 0.5 and the spikes stand at 0.95.
            const float s = t * kLength;
            const float up = s < kRise           ? Smooth(s / kRise)
                             : s < kRise + kHold ? 1.0f
                                                 : 1.0f - Smooth((s - kRise - kHold) / kFall);
            pose[0].position.y += 1.9f * up;
        }));
    // Returns to idle without a trigger. The curve has already come down to 0 by the end of the
    // clip, so the change needs no blend time.
    sprung.next = Utilities::IDLE_ANIMATION_NAME;
    sprung.nextTransition = 0.0f;
    return Triggered(SPIKE_FLOOR_TRAP, "Spikes", std::move(sprung));
}

std::shared_ptr<AnimatorController> TrapClips::SawGoAround() {
    auto c = std::make_shared<AnimatorController>();
    c->name = SAW_GO_AROUND;
    c->bones = {""};
    AnimatorLayer base;
    base.name = "Base Layer";
    // A stadium lap: two straights across the track joined by half circles.
    base.states = {State(
        "GoAround",
        AnimationClip::Make(
            "GoAround", Utilities::OBS5_SAW_GO_AROUND_TIME, true,
            [](float t, const Pose&, Pose& pose) {
                constexpr float kHalfStraight = 3.0f, kRadius = 2.0f;
                constexpr float kStraight = 2.0f * kHalfStraight;
                constexpr float kArc = eng::Mathf::PI * kRadius;
                constexpr float kLap = 2.0f * (kStraight + kArc);
                // Distance travelled along the lap, which is 2 * (6 + 2 pi), about 24.57 units.
                // Dropping the whole part of t makes t = 1 the same place as t = 0, which closes
                // the loop.
                float d = (t - std::floor(t)) * kLap;
                eng::Vec3 offset(0.0f);
                // Each failed test below takes its section's length off `d`, so a branch sees the
                // distance within its own section. The order of the tests therefore matters.
                if (d < kStraight) {
                    offset = {-kHalfStraight + d, 0.0f, kRadius};
                } else if ((d -= kStraight) < kArc) {
                    // Arc length over radius gives the angle, from 0 to pi. At pi / 2 the saw is
                    // at x = 5, z = 0, the far end of the lap.
                    const float a = d / kRadius;
                    offset = {kHalfStraight + kRadius * std::sin(a), 0.0f, kRadius * std::cos(a)};
                } else if ((d -= kArc) < kStraight) {
                    offset = {kHalfStraight - d, 0.0f, -kRadius};
                } else {
                    // The test above did not subtract the second straight, so it is taken off
                    // here.
                    const float a = (d - kStraight) / kRadius;
                    offset = {-kHalfStraight - kRadius * std::sin(a), 0.0f, -kRadius * std::cos(a)};
                }
                pose[0].position += offset;
            }))};
    c->layers.push_back(std::move(base));
    return c;
}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
    AnimatorController::RegisterFactory(TrapClips::TRAP_BUTTON, TrapClips::TrapButton);
    AnimatorController::RegisterFactory(TrapClips::SPIKE_FLOOR_TRAP, TrapClips::SpikeFloorTrap);
    AnimatorController::RegisterFactory(TrapClips::SAW_GO_AROUND, TrapClips::SawGoAround);
    return true;
}();
}  // namespace
