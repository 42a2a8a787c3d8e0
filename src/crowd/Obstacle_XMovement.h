#pragma once
// Obstacle_XMovement: anything that slides `movingRange` to the left and back
// while `moving`, waiting `stallTime` before each leg.

#include "platform/core/Engine.h"

class Obstacle_XMovement : public eng::Component {
    ENG_COMPONENT(Obstacle_XMovement)

  public:
    bool moving = true;
    float movingRange = 6.0f;
    float movingTime = 1.2f;
    float stallTime = 0.3f;

    void Start() override;
    void SlideLeft();
    void SlideRight();
};
