/*
 * Turns event names from the shooting clips into sounds, muzzle effects and projectiles, all
 * through WeaponFire. Awake fills the fire points left unset, and OnAnimationEvent picks the shot
 * by name. Most bullet guns then share Burst, while rocket and cannon shots go to
 * WeaponFire::Launch.
 */
#include "battle/EnemyAnimationEvent.h"

#include "battle/WeaponFire.h"
#include "game/SoldierModel.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(EnemyAnimationEvent, firePointMachineGun, firePointRifle, firePointRocket,
                       firePointCanon, firePoint, firePoint1, gun, bulletTemplate, rocketTemplate)

namespace {
int EnemyLayer() {
    return WeaponFire::BulletLayer(WeaponFire::ENEMY_BULLET_LAYER);
}
}  // namespace

eng::GameObject* EnemyAnimationEvent::GunHolder() const {
    return WeaponFire::Child(&gameObject(), SoldierModel::kGunHolderChild);
}

void EnemyAnimationEvent::Awake() {
    eng::GameObject* holder = GunHolder();
    eng::GameObject* muzzle = WeaponFire::Child(holder, 0);
    eng::GameObject* launcher = WeaponFire::Child(holder, 1);
    // A point that is already set wins over the one found on the model.
    for (eng::Ref<eng::GameObject>* point : {&firePointMachineGun, &firePointRifle, &firePoint}) {
        if (!*point) {
            *point = muzzle;
        }
    }
    for (eng::Ref<eng::GameObject>* point : {&firePointRocket, &firePointCanon}) {
        // A gun holder without a second child launches its rockets from the gun's muzzle.
        if (!*point) {
            *point = launcher ? launcher : muzzle;
        }
    }
    if (!firePoint1) {
        firePoint1 = WeaponFire::Child(
            WeaponFire::Child(&gameObject(), SoldierModel::kSecondPistolChild), 0);
    }
}

// Names must match exactly, including case; an unknown name does nothing, so a clip may carry
// events meant for others.
void EnemyAnimationEvent::OnAnimationEvent(std::string_view functionName) {
    if (functionName == "PlayPistolFX") {
        PlayPistolFX();
    } else if (functionName == "PlayShotGunFX") {
        PlayShotGunFX();
    } else if (functionName == "PlayRifleGunFX") {
        PlayRifleGunFX();
    } else if (functionName == "PlayMachineGunFX") {
        PlayMachineGunFX();
    } else if (functionName == "PlayDualHandGun1") {
        PlayDualHandGun1();
    } else if (functionName == "PlayDualHandGun2") {
        PlayDualHandGun2();
    } else if (functionName == "PlayRocketFX") {
        PlayRocketFX();
    } else if (functionName == "PlayCanonGunFX") {
        PlayCanonGunFX();
    }
}

// The gun is looked up again for each burst, so the field follows the model's current holder. The
// effect and the bullet both come from the same point.
void EnemyAnimationEvent::Burst(const eng::GameObject* point, const char* sound, float volume) {
    gun = GunHolder();
    WeaponFire::Sound(sound, volume);
    WeaponFire::PlayEffectOf(point);
    WeaponFire::Shoot(point, EnemyLayer(), bulletTemplate.get());
}

// Differs from Burst: the effect is taken from the holder's first child, so a custom firePoint
// moves the bullet but not the flash.
void EnemyAnimationEvent::PlayPistolFX() {
    WeaponFire::PistolSound();
    WeaponFire::PlayEffectOf(WeaponFire::Child(GunHolder(), 0));
    WeaponFire::Shoot(firePoint.get(), EnemyLayer(), bulletTemplate.get());
}

// Shares the rifle's fire point; only the sound sets the two apart.
void EnemyAnimationEvent::PlayShotGunFX() {
    Burst(firePointRifle.get(), "ShotGunSound", 0.7f);
}

void EnemyAnimationEvent::PlayRifleGunFX() {
    Burst(firePointRifle.get(), "RifleBurst1", 0.7f);
}

void EnemyAnimationEvent::PlayMachineGunFX() {
    Burst(firePointMachineGun.get(), "MachineGunSound", 0.7f);
}

void EnemyAnimationEvent::PlayDualHandGun1() {
    Burst(firePoint.get(), "PistolSound3", 1.0f);
}

void EnemyAnimationEvent::PlayDualHandGun2() {
    Burst(firePoint1.get(), "PistolSound3", 1.0f);
}

void EnemyAnimationEvent::PlayRocketFX() {
    WeaponFire::Launch(firePointRocket.get(), rocketTemplate.get());
}

// Uses the same template as the rocket shot; only the launch point differs.
void EnemyAnimationEvent::PlayCanonGunFX() {
    WeaponFire::Launch(firePointCanon.get(), rocketTemplate.get());
}
