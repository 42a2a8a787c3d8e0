// Stand-in: the battle branch owns this class; its version replaces this file.
#include "battle/AttackZoneEnemy.h"

#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AttackZoneEnemy)

void AttackZoneEnemy::OnCollisionEnter(const eng::Collision& /*collision*/) {}
void AttackZoneEnemy::OnTriggerEnter(eng::Collider& /*other*/) {}
void AttackZoneEnemy::Reached(eng::Collider& /*enemyCollider*/) {}
