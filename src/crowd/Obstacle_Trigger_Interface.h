#pragma once
// Obstacle_Trigger_Interface: the base of the trap elements a trap button
// drives (TriggerButton::trapElements). The button calls ChangeTrapStatus
// once on each element when it is pressed; the base version does nothing.
// Every other obstacle derives from eng::Component directly.

#include "platform/core/Engine.h"

class Obstacle_Trigger_Interface : public eng::Component {
  public:
    virtual void ChangeTrapStatus() {}
};
