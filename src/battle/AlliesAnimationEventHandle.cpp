// Stand-in: the battle branch owns this class; its version replaces this file.
#include "battle/AlliesAnimationEventHandle.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AlliesAnimationEventHandle, gun, muzzleFX, firePoint, bulletTemplate)

void AlliesAnimationEventHandle::Awake() {}
void AlliesAnimationEventHandle::OnAnimationEvent(std::string_view /*functionName*/) {}
void AlliesAnimationEventHandle::PlayGunSound() {}
void AlliesAnimationEventHandle::PlayPistolFX() {}
