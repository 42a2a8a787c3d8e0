#pragma once
// Obstacle5_Saw_Horizontal_Movement: a saw that runs `movementRange` across the
// track and back while `moving`, first to the right when `moveFromLeft`.

#include "platform/core/Engine.h"

class Obstacle5_Saw_Horizontal_Movement : public eng::Component {
    ENG_COMPONENT(Obstacle5_Saw_Horizontal_Movement)

  public:
    bool moving = true;
    bool moveFromLeft = true;
    float movementRange = 10.0f;

    void Start() override;
    void MoveRight();
    void MoveLeft();
};
