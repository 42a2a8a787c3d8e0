#pragma once
// AttackZoneAlly: the bonus level's volume in front of the defenders. An enemy
// soldier's collider (tagged "EnemyChars") meeting it adds the soldier (the
// collider's parent) to the bonus level's listEnemies, the defenders' targets.
// A collision or, for a trigger volume, a trigger contact counts.

#include "platform/core/Engine.h"

class AttackZoneAlly : public eng::Component {
    ENG_COMPONENT(AttackZoneAlly)

  public:
    static constexpr const char* ENEMY_CHARS_TAG = "EnemyChars";

    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Reached(eng::Collider& enemyCollider);
};
