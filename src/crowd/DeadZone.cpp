/*
 * Passes a collision on as a Die call after a tag check; a tagged object with no EnemyController
 * is left alone.
 */
#include "crowd/DeadZone.h"

#include "battle/EnemyController.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(DeadZone)

void DeadZone::OnCollisionEnter(const eng::Collision& collision) {
    eng::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag(kEnemyTag)) {
        return;
    }
    if (EnemyController* enemy = other->GetComponentInParent<EnemyController>()) {
        enemy->Die();
    }
}
