#pragma once
// JumperTrigger: a jump pad; throws every soldier that enters, sounds once.

#include "platform/core/Engine.h"

class JumperTrigger : public eng::Component {
    ENG_COMPONENT(JumperTrigger)

  public:
    bool isTrigged = false;

    void OnTriggerEnter(eng::Collider& other) override;
};
