#pragma once
// Obstacle4_Springs_Bounce: a spring that shoots out along its x axis (x scale
// 1.5) and pulls back (0.5); its origin is the end fixed to the fence.

#include "platform/core/Engine.h"

class Obstacle4_Springs_Bounce : public eng::Component {
    ENG_COMPONENT(Obstacle4_Springs_Bounce)

  public:
    void Start() override;
    void Bounce();
    void Shrink();
};
