/*
 * Builds the chest and gift box animators in code, with no clip assets: each state pairs a name
 * and length with a sampler that adds rolls and offsets to the pose it is handed. Samplers take
 * time as a fraction of the clip, so lengths can change without touching the curves. The builders
 * are registered by name at start-up, and the events placed in the open clips are what the panels
 * wait for.
 */
#include "ui/CollectionClips.h"

#include <cmath>

#include "platform/core/Math.h"

using namespace eng;

namespace {

constexpr float kTau = 6.2831853f;

Quat Roll(float degrees) {
    return AngleAxis(degrees, Vec3(0.0f, 0.0f, 1.0f));
}

// Smoothstep: the slope is zero at both ends. The clamp matters to callers that pass a shifted
// time, since (t - 0.35) / 0.65 is negative early in a clip and must give 0.
float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

AnimatorState State(const char* name, float length, bool loop, AnimationClip::Sampler sample,
                    std::vector<AnimationEvent> events = {}) {
    AnimatorState s;
    s.name = name;
    s.clip = AnimationClip::Make(name, length, loop, std::move(sample), std::move(events));
    return s;
}

// Writes nothing, so the pose keeps the values it came with.
void Still(float, const Pose&, Pose&) {}

}  // namespace

std::shared_ptr<AnimatorController> CollectionClips::Chest() {
    auto c = std::make_shared<AnimatorController>();
    c->name = kChest;
    // The order fixes the indices in the samplers: pose[0] is the body, pose[1] the lid. The lid
    // is not a child of the body here, so the samplers must roll it separately.
    c->bones = {"Body", "Lid"};
    AnimatorLayer base;
    base.name = "Base Layer";
    base.states.push_back(State(kChestIdle, 1.0f, true, Still));
    // A rattle in the first fifth of every cycle: the chest wants to be opened.
    base.states.push_back(State(kChestRotate, 1.8f, true, [](float t, const Pose&, Pose& pose) {
        const float u = t - std::floor(t);
        if (u > 0.2f) {
            return;
        }
        // The slower sine is an envelope, zero at u = 0 and u = 0.2, so the rattle joins the rest
        // without a jump. At u = 0.025 the product is about 0.38: the body rolls 1.5 degrees.
        const float k = std::sin(u / 0.2f * kTau * 2.0f) * std::sin(u / 0.2f * kTau * 0.5f);
        pose[0].rotation = pose[0].rotation * Roll(4.0f * k);
        pose[1].rotation = pose[1].rotation * Roll(-7.0f * k);
        // The absolute value keeps the lid moving up only, never down into the body.
        pose[1].position.y += 6.0f * std::fabs(k);
    }));
    base.states.push_back(State(
        kChestOpen, 0.5f, false,
        [](float t, const Pose&, Pose& pose) {
            t = Mathf::Clamp01(t);
            // Three full swings end at t = 0.4, where the sine is back at zero, so switching to 0
            // shows no jump.
            const float shake = t < 0.4f ? std::sin(t / 0.4f * kTau * 3.0f) * (t / 0.4f) : 0.0f;
            pose[0].rotation = pose[0].rotation * Roll(6.0f * shake);
            // The lid leaves at 0.35, just before the shake ends. At the event's 0.9 it has
            // covered about 94% of its flight.
            const float fly = Smooth((t - 0.35f) / 0.65f);
            pose[1].rotation = pose[1].rotation * Roll(-7.0f * shake + 28.0f * fly);
            pose[1].position += Vec3(-24.0f * fly, 90.0f * fly, 0.0f);
        },
        {{0.9f, false, kChestOpenEvent}}));
    c->layers.push_back(std::move(base));
    return c;
}

std::shared_ptr<AnimatorController> CollectionClips::GiftBox() {
    auto c = std::make_shared<AnimatorController>();
    c->name = kGiftBox;
    c->bones = {"Box", "Box/Lid"};
    AnimatorLayer base;
    base.name = "Base Layer";
    base.states.push_back(State(kGiftIdle, 1.4f, true, [](float t, const Pose&, Pose& pose) {
        const float a = t * kTau;
        // Two bounces a cycle. The half-speed sine below is zero at t = 0 and t = 1, so the loop
        // closes smoothly.
        pose[0].position.y += 10.0f * std::fabs(std::sin(a));
        pose[0].rotation = pose[0].rotation * Roll(3.0f * std::sin(a * 0.5f));
    }));
    base.states.push_back(State(kGiftOpen, 0.9f, false,
                                [](float t, const Pose&, Pose& pose) {
                                    t = Mathf::Clamp01(t);
                                    const float build = Mathf::Clamp01(t / 0.55f);
                                    // Squaring the build speeds the swings up as they widen. At t
                                    // = 0.275 the build is 0.5 and the phase 1.25 turns, giving a
                                    // 6 degree roll; at 0.55 five whole turns are done and the
                                    // roll is zero.
                                    const float shake =
                                        t < 0.55f ? std::sin(build * build * kTau * 5.0f) * build
                                                  : 0.0f;
                                    pose[0].rotation = pose[0].rotation * Roll(12.0f * shake);
                                    // Starts where the shake stops and ends at 0.9. At the event's
                                    // 0.62 the lid has risen only about 33 of its 320 units.
                                    const float fly = Smooth((t - 0.55f) / 0.35f);
                                    pose[1].position += Vec3(40.0f * fly, 320.0f * fly, 0.0f);
                                    pose[1].rotation = pose[1].rotation * Roll(-40.0f * fly);
                                },
                                {{0.62f, false, kGiftOpenEvent}}));
    c->layers.push_back(std::move(base));
    return c;
}

namespace {

// The variable exists for its initialiser, which registers the builder functions, not built
// controllers.
[[maybe_unused]] const bool kRegistered = [] {
    AnimatorController::RegisterFactory(CollectionClips::kChest, CollectionClips::Chest);
    AnimatorController::RegisterFactory(CollectionClips::kGiftBox, CollectionClips::GiftBox);
    return true;
}();

}  // namespace
