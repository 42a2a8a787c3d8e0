#pragma once
// DeadZone: a solid collider that kills the enemies falling into it.

#include "platform/core/Engine.h"

class DeadZone : public eng::Component {
    ENG_COMPONENT(DeadZone)

  public:
    void OnCollisionEnter(const eng::Collision& collision) override;
};
