#pragma once
// UiIdleMotion: a UI element that keeps moving while enabled — it spins,
// breathes (scale) and bobs (up and down) about its authored pose, in
// unscaled time so it also moves while the game is paused. Each motion is off
// at 0. Used for reward rays, coin icons and call-to-action buttons.

#include "platform/core/Engine.h"

class UiIdleMotion : public eng::Component {
    ENG_COMPONENT(UiIdleMotion)

  public:
    float spinSpeed = 0.0f;    // degrees a second, counter-clockwise
    float pulseAmount = 0.0f;  // extra scale at the largest (0.05 = 5 %)
    float pulsePeriod = 1.0f;  // seconds
    float bobHeight = 0.0f;    // canvas units
    float bobPeriod = 1.6f;    // seconds
    float phase = 0.0f;        // share of a period, so neighbours move apart

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    eng::Vec3 baseScale_{1.0f};
    eng::Vec3 baseEuler_{0.0f};
    eng::Vec2 basePosition_{0.0f};
    float startTime_ = 0.0f;
    bool based_ = false;
};
