#pragma once
// Obstacle2_MobileSphere: a ball that bounces 12 high, squashing where it
// lands. Its origin is the ball's lowest point, so the squash presses it
// against the ground.

#include "platform/core/Engine.h"

class Obstacle2_MobileSphere : public eng::Component {
    ENG_COMPONENT(Obstacle2_MobileSphere)

  public:
    bool initOnAir = false;

    void Start() override;
    void MoveDown();
    void Shrink();
    void StretchOut();
    void MoveUp();
};
