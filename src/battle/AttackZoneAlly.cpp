/*
 * Collects enemy soldiers for the bonus level as they touch the volume. Collision and trigger
 * contacts both end in Reached, which filters by tag, steps up to the collider's parent and
 * appends it to the shared target list.
 */
#include "battle/AttackZoneAlly.h"

#include <algorithm>

#include "bonus/BonusLevelController.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AttackZoneAlly)

void AttackZoneAlly::OnCollisionEnter(const eng::Collision& collision) {
    if (collision.collider) {
        Reached(*collision.collider);
    }
}

void AttackZoneAlly::OnTriggerEnter(eng::Collider& other) {
    Reached(other);
}

void AttackZoneAlly::Reached(eng::Collider& enemyCollider) {
    if (!enemyCollider.CompareTag(ENEMY_CHARS_TAG)) {
        return;
    }
    eng::Transform* soldier = enemyCollider.transform().parent();
    BonusLevelController* bonus = BonusLevelController::Instance.get();
    if (!soldier || !bonus) {
        return;
    }
    auto& targets = bonus->listEnemies;
    eng::GameObject* go = &soldier->gameObject();
    // A soldier can make contact more than once, so it is added only while no entry names it.
    if (std::none_of(targets.begin(), targets.end(),
                     [go](const eng::Ref<eng::GameObject>& r) { return r.get() == go; })) {
        targets.emplace_back(go);
    }
}
