// Stand-in: the battle branch owns this class; its version replaces this file.
#include "battle/EnemyAnimationEvent.h"

#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(EnemyAnimationEvent, firePointMachineGun, firePointRifle, firePointRocket,
                       firePointCanon, firePoint, firePoint1, gun, bulletTemplate, rocketTemplate)

void EnemyAnimationEvent::Awake() {}
void EnemyAnimationEvent::OnAnimationEvent(std::string_view /*functionName*/) {}
void EnemyAnimationEvent::PlayPistolFX() {}
void EnemyAnimationEvent::PlayShotGunFX() {}
void EnemyAnimationEvent::PlayRifleGunFX() {}
void EnemyAnimationEvent::PlayRocketFX() {}
void EnemyAnimationEvent::PlayMachineGunFX() {}
void EnemyAnimationEvent::PlayCanonGunFX() {}
void EnemyAnimationEvent::PlayDualHandGun1() {}
void EnemyAnimationEvent::PlayDualHandGun2() {}
void EnemyAnimationEvent::Burst(const eng::GameObject* /*point*/, const char* /*sound*/,
                                float /*volume*/) {}
eng::GameObject* EnemyAnimationEvent::GunHolder() const {
    return nullptr;
}
