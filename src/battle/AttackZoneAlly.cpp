// Stand-in: the battle branch owns this class; its version replaces this file.
#include "battle/AttackZoneAlly.h"

#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AttackZoneAlly)

void AttackZoneAlly::OnCollisionEnter(const eng::Collision& /*collision*/) {}
void AttackZoneAlly::OnTriggerEnter(eng::Collider& /*other*/) {}
void AttackZoneAlly::Reached(eng::Collider& /*enemyCollider*/) {}
