/*
 * Start launches one endless tween, and no per-frame code is needed.
 */
#include "crowd/Obstacle_SelfSpinner.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(Obstacle_SelfSpinner, spinningAxis, timePerRound)

void Obstacle_SelfSpinner::Start() {
    if (timePerRound <= 0.0f) {
        eng::Log::Warn(
            "Obstacle_SelfSpinner on '{}': timePerRound {} is not positive; not spinning",
            gameObject().name, timePerRound);
        return;
    }
    eng::Vec3 target = transform().eulerAngles();
    target[static_cast<int>(spinningAxis)] += 360.0f;
    // Start and target are the same pose, so the short way would not move at all. For the same
    // reason the jump back at each restart does not show.
    eng::DORotate(transform(), target, timePerRound, eng::RotateMode::FastBeyond360)
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Restart);
}
