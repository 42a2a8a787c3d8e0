/*
 * Turns contact with the volume into an attack order. Both contact callbacks end in Reached, which
 * keeps no record of arrivals, so a soldier that enters again gets Attack called again; colliders
 * without a parent or an EnemyController are ignored.
 */
#include "battle/AttackZoneEnemy.h"

#include "battle/AttackZoneAlly.h"
#include "battle/EnemyController.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AttackZoneEnemy)

void AttackZoneEnemy::OnCollisionEnter(const eng::Collision& collision) {
    if (collision.collider) {
        Reached(*collision.collider);
    }
}

void AttackZoneEnemy::OnTriggerEnter(eng::Collider& other) {
    Reached(other);
}

void AttackZoneEnemy::Reached(eng::Collider& enemyCollider) {
    if (!enemyCollider.CompareTag(AttackZoneAlly::ENEMY_CHARS_TAG)) {
        return;
    }
    if (eng::Transform* soldier = enemyCollider.transform().parent()) {
        if (auto* enemy = soldier->gameObject().GetComponent<EnemyController>()) {
            enemy->Attack();
        }
    }
}
