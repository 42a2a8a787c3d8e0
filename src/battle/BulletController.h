#pragma once
// BulletController: a straight bullet that flies along `dir` and goes back to
// its pool after 1.5 s.

#include "platform/core/Engine.h"

class BulletController : public eng::Component {
    ENG_COMPONENT(BulletController)

  public:
    eng::Vec3 dir{0.0f, 0.0f, 1.0f};

    void Update() override;
    void Move(const eng::Vec3& direction);
};
