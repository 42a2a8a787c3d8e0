#pragma once
// Obstacle1_MovingLongBox: a long box that slides 5 to the left and back
// for ever while `moving`; still otherwise.

#include "platform/core/Engine.h"

class Obstacle1_MovingLongBox : public eng::Component {
    ENG_COMPONENT(Obstacle1_MovingLongBox)

  public:
    bool moving = false;
    float movingTime = 1.5f;

    void Start() override;
    void SlideLeft();
    void SlideRight();
};
