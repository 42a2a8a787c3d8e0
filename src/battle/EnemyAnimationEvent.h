#pragma once
// EnemyAnimationEvent: the firing events of enemies and the boss. Put it on
// the soldier's model (the Animator's object). The shooting clips call:
//   PlayPistolFX      pistol shot under the audio manager's limit, the gun's
//                     effect, a bullet from `firePoint`
//   PlayShotGunFX     "ShotGunSound" 0.7, bullet and effect at `firePointRifle`
//   PlayRifleGunFX    "RifleBurst1" 0.7, at `firePointRifle`
//   PlayMachineGunFX  "MachineGunSound" 0.7, at `firePointMachineGun`
//   PlayDualHandGun1  "PistolSound3" 1, at `firePoint`
//   PlayDualHandGun2  "PistolSound3" 1, at `firePoint1` (the second pistol)
//   PlayRocketFX      a rocket from `firePointRocket` ("MissileLaunch" 0.7)
//   PlayCanonGunFX    a rocket from `firePointCanon`
// Bullets fly on "EnemyBullet"; a rocket shot does nothing at all once the
// battle has no crowd left. Unset fire points are found on the soldier model
// at Awake: GunHolder/FirePoint (child 2, child 0) for the guns,
// GunHolder/FirePointRocket (child 1) for the launchers and
// SecondPistol/FirePoint1 (child 3, child 0) for the second pistol.

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"

class EnemyAnimationEvent : public eng::Component, public eng::AnimationEventReceiver {
    ENG_COMPONENT(EnemyAnimationEvent)

  public:
    eng::Ref<eng::GameObject> firePointMachineGun;
    eng::Ref<eng::GameObject> firePointRifle;
    eng::Ref<eng::GameObject> firePointRocket;
    eng::Ref<eng::GameObject> firePointCanon;
    eng::Ref<eng::GameObject> firePoint;
    eng::Ref<eng::GameObject> firePoint1;
    eng::Ref<eng::GameObject> gun;
    eng::Ref<eng::GameObject> bulletTemplate;
    eng::Ref<eng::GameObject> rocketTemplate;

    void Awake() override;
    void OnAnimationEvent(std::string_view functionName) override;

    void PlayPistolFX();
    void PlayShotGunFX();
    void PlayRifleGunFX();
    void PlayRocketFX();
    void PlayMachineGunFX();
    void PlayCanonGunFX();
    void PlayDualHandGun1();
    void PlayDualHandGun2();

  private:
    void Burst(const eng::GameObject* point, const char* sound, float volume);
    eng::GameObject* GunHolder() const;
};
