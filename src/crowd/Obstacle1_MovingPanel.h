#pragma once
// Obstacle1_MovingPanel: a panel that slides 12 across the track and back
// (`horizontalMove`), or drops 10 and rises again, starting from the side
// its flags name.

#include "platform/core/Engine.h"

class Obstacle1_MovingPanel : public eng::Component {
    ENG_COMPONENT(Obstacle1_MovingPanel)

  public:
    bool horizontalMove = true;
    float verticalMovingTime = 1.5f;
    bool movingFromLeft = true;
    bool movingFromTop = true;

    void Start() override;
    void MoveFromLeft();
    void MoveFromRight();
    void MoveFromTop();
    void MoveFromBottom();
};
