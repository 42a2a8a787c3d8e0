#pragma once
// AllyStatus: per-soldier flags that hazards and jumps read and write.

#include "platform/core/Engine.h"

class AllyStatus : public eng::Component {
    ENG_COMPONENT(AllyStatus)

  public:
    bool invulnerable = false;
    bool jumping = false;

    bool Invulnerable() const { return invulnerable; }
    void SetInvulnerable(bool v) { invulnerable = v; }
    bool Jumping() const { return jumping; }
    void SetJumping(bool v) { jumping = v; }
};
