#pragma once
// DeadZone: a solid collider that kills the enemies falling into it (their
// objects are tagged "EnemyChars"; the EnemyController is on the object or an
// ancestor). Collisions need a dynamic body on the falling side.

#include "platform/core/Engine.h"

class DeadZone : public eng::Component {
    ENG_COMPONENT(DeadZone)

  public:
    static constexpr const char* kEnemyTag = "EnemyChars";

    void OnCollisionEnter(const eng::Collision& collision) override;
};
