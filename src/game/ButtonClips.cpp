/*
 * Builds the two-state controller of the floor button and registers its factory during static
 * initialisation, so it can be looked up as "Button".
 */
#include "game/ButtonClips.h"

#include "game/Utilities.h"

using namespace eng;

std::shared_ptr<AnimatorController> ButtonClips::Controller() {
    auto c = std::make_shared<AnimatorController>();
    c->bones = {""};
    AnimatorLayer base;
    base.name = "Base Layer";
    AnimatorState idle;
    idle.name = Utilities::IDLE_ANIMATION_NAME;
    // Leaves the pose untouched, so the button rests where it was placed.
    idle.clip = AnimationClip::Make("Idle", 1.0f, true, [](float, const Pose&, Pose&) {});
    AnimatorState pressed;
    pressed.name = "Pressed";
    pressed.clip =
        AnimationClip::Make("Pressed", 0.25f, false, [](float t, const Pose&, Pose& pose) {
            t = Mathf::Clamp01(t);
            // Smooth ease from rest to 0.08 down, relative to the incoming pose; halfway through
            // it is 0.04 down.
            pose[0].position.y -= 0.08f * t * t * (3.0f - 2.0f * t);
        });
    base.states = {idle, pressed};
    base.transitions.push_back({Utilities::BUTTON_CLICKED_TRIGGER, idle.name, pressed.name, 0.0f});
    c->layers.push_back(std::move(base));
    return c;
}

namespace {

[[maybe_unused]] const bool kRegistered = [] {
    AnimatorController::RegisterFactory("Button", ButtonClips::Controller);
    return true;
}();

}  // namespace
