#pragma once
// The base of the trap elements a trap button drives; ChangeTrapStatus is
// called once per press.

#include "platform/core/Engine.h"

class Obstacle_Trigger_Interface : public eng::Component {
  public:
    virtual void ChangeTrapStatus() {}
};
