/*
 * Adds unscaled frame time to an angle and a pulse clock, then writes rotation and scale from
 * them. Awake has to store the resting scale first, because each pulse multiplies that stored
 * value and not the current scale.
 */
#include "ui/Spinner.h"

#include <cmath>

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Spinner, degreesPerSecond, pulse, pulseSeconds)

void Spinner::Awake() {
    restScale_ = transform().localScale();
}

void Spinner::Update() {
    const float dt = eng::Time::unscaledDeltaTime();
    // Wrapping keeps the angle small, so float precision does not fade over a long run.
    angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
    transform().SetLocalRotation(eng::AngleAxis(angle_, eng::Vec3(0.0f, 0.0f, 1.0f)));
    if (pulse != 0.0f && pulseSeconds > 0.0f) {
        clock_ = std::fmod(clock_ + dt, pulseSeconds);
        // With pulse 0.1 and pulseSeconds 1.6, a clock of 0.4 is a quarter period: the sine is 1
        // and the scale 1.1 times rest.
        const float k = 1.0f + pulse * std::sin(clock_ / pulseSeconds * 6.2831853f);
        transform().SetLocalScale(restScale_ * k);
    }
}
