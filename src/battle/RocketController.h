#pragma once
// RocketController: the arcing rocket of the boss's launchers. Move(target)
// hides `explosion`, rises 20 units in 1 s (in-out cubic), then flies to the
// target point taken at launch in 1 s (a target that moved is missed) and
// explodes: `bullet` (the visible body) hides, "RocketExplosion" plays at
// 0.5, `explosion` shows, and the rocket is destroyed 1 s later. It deals no
// damage. While it flies its body points along its motion.

#include "platform/core/Engine.h"

class RocketController : public eng::Component {
    ENG_COMPONENT(RocketController)

  public:
    static constexpr float kRise = 20.0f;
    static constexpr float kStageTime = 1.0f;

    eng::Ref<eng::GameObject> explosion;
    eng::Ref<eng::GameObject> bullet;

    void Move(const eng::Vec3& target);
    void Explosion();
    void LateUpdate() override;

  private:
    eng::Vec3 last_{0.0f};
    bool flying_ = false;
};
