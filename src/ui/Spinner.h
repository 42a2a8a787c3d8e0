#pragma once
// Spinner: turns its object about the screen's z axis at `degreesPerSecond`
// (unscaled time, so it turns while the game is paused), optionally pulsing
// its scale by `pulse` (0: none) over `pulseSeconds`. Cosmetic (sunbursts
// behind rewards).

#include "platform/core/Engine.h"

class Spinner : public eng::Component {
    ENG_COMPONENT(Spinner)

  public:
    float degreesPerSecond = 20.0f;
    float pulse = 0.0f;
    float pulseSeconds = 1.6f;

    void Awake() override;
    void Update() override;

  private:
    float angle_ = 0.0f;
    float clock_ = 0.0f;
    eng::Vec3 restScale_{1.0f};
};
