// Stand-in: the battle branch owns this class; its version replaces this file.
#include "battle/EnemyColliderHandle.h"

#include "crowd/BloodFXDelayer.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(EnemyColliderHandle, bloodFX, bloodFXDelayer)

void EnemyColliderHandle::Start() {}
void EnemyColliderHandle::OnTriggerEnter(eng::Collider& /*other*/) {}
