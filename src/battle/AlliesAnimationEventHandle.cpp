/*
 * Fires a soldier's weapon in step with its animation: event names select one of two shot methods,
 * and both end by sending a bullet from firePoint.
 */
#include "battle/AlliesAnimationEventHandle.h"

#include "battle/WeaponFire.h"
#include "game/SoldierModel.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AlliesAnimationEventHandle, gun, muzzleFX, firePoint, bulletTemplate)

void AlliesAnimationEventHandle::Awake() {
    // The order of the three lookups matters: the fire point is searched under gun and the effect
    // under firePoint, so each needs the one before. References that are already set are kept.
    if (!gun) {
        gun = WeaponFire::Child(&gameObject(), SoldierModel::kGunHolderChild);
    }
    if (!firePoint) {
        firePoint = WeaponFire::Child(gun.get(), 0);
    }
    if (!muzzleFX) {
        if (const eng::GameObject* fx = WeaponFire::Child(firePoint.get(), 0)) {
            muzzleFX = fx->GetComponentInChildren<eng::ParticleSystem>(true);
        }
    }
}

void AlliesAnimationEventHandle::OnAnimationEvent(std::string_view functionName) {
    // Names other than these two are ignored, so a clip may carry further events.
    if (functionName == "PlayPistolFX") {
        PlayPistolFX();
    } else if (functionName == "PlayGunSound") {
        PlayGunSound();
    }
}

void AlliesAnimationEventHandle::PlayPistolFX() {
    WeaponFire::PistolSound();
    if (eng::ParticleSystem* fx = muzzleFX.get()) {
        fx->Play();
    }
    WeaponFire::Shoot(firePoint.get(), WeaponFire::BulletLayer(WeaponFire::ALLY_BULLET_LAYER),
                      bulletTemplate.get());
}

void AlliesAnimationEventHandle::PlayGunSound() {
    WeaponFire::Sound("RifleBurst", 0.6f);
    WeaponFire::PlayEffectOf(firePoint.get());
    WeaponFire::Shoot(firePoint.get(), WeaponFire::BulletLayer(WeaponFire::ALLY_BULLET_LAYER),
                      bulletTemplate.get());
}
