/*
 * Frees a body's physics constraints shortly after the start and hides the object once a soldier
 * touches it. The trigger callback only sets touched_; whichever update runs next does the hiding.
 */
#include "crowd/Obstacle17_FragileObstacle.h"

#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Obstacle17_FragileObstacle, rig)

namespace {
constexpr float kHoldTime = 0.5f;
}

void Obstacle17_FragileObstacle::Start() {
    if (!rig) {
        rig = GetComponent<eng::Rigidbody>();
    }
    StartRoutine(ReleaseConstraints());
}

eng::Routine Obstacle17_FragileObstacle::ReleaseConstraints() {
    co_await eng::Seconds(kHoldTime);
    // Checked again after the wait, since the body may be missing or gone by then.
    if (rig) {
        rig->constraints = eng::RigidbodyConstraints::None;
    }
}

void Obstacle17_FragileObstacle::OnTriggerEnter(eng::Collider& other) {
    if (other.gameObject().CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        touched_ = true;
    }
}

// The step's callbacks are over by the next FixedUpdate or the frame's Update.
void Obstacle17_FragileObstacle::FixedUpdate() {
    HideIfTouched();
}

void Obstacle17_FragileObstacle::Update() {
    HideIfTouched();
}

void Obstacle17_FragileObstacle::HideIfTouched() {
    if (touched_) {
        // Cleared before hiding, so an object switched on again does not vanish at once.
        touched_ = false;
        gameObject().SetActive(false);
    }
}
