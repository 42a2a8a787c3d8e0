#pragma once
// JumperTrigger: a jump pad. Every soldier whose standard collider enters it
// jumps (AllyJumping on the collider's parent, crowd member or not); the
// "Jump" sound plays for the first one only (`isTrigged`).

#include "platform/core/Engine.h"

class JumperTrigger : public eng::Component {
    ENG_COMPONENT(JumperTrigger)

  public:
    bool isTrigged = false;

    void OnTriggerEnter(eng::Collider& other) override;
};
