#pragma once
// AttackZoneEnemy: the bonus level's enemies' attack line. An enemy soldier's
// collider (tagged "EnemyChars") meeting it starts that soldier's attack
// (EnemyController::Attack on the collider's parent). A collision or, for a
// trigger volume, a trigger contact counts.

#include "platform/core/Engine.h"

class AttackZoneEnemy : public eng::Component {
    ENG_COMPONENT(AttackZoneEnemy)

  public:
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Reached(eng::Collider& enemyCollider);
};
