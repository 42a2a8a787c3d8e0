#pragma once
// Obstacle5_Saw_ManualTrigger: a trap saw waiting under the floor. Each
// ChangeTrapStatus runs it once from where it is: up 2.5, 11 to -x, down 2.5.

#include "crowd/Obstacle_Trigger_Interface.h"

class Obstacle5_Saw_ManualTrigger : public Obstacle_Trigger_Interface {
    ENG_COMPONENT(Obstacle5_Saw_ManualTrigger)

  public:
    void ChangeTrapStatus() override;
    void MoveUp();
    void Slide();
    void MoveDown();
};
