#pragma once
// AlliesAnimationEventHandle: the firing events of the player's soldiers. Put
// it on the soldier's model (the object with the Animator: animation events
// reach components of that object only). The shooting clips call:
//   PlayPistolFX   the pistol shot under the audio manager's limit (a shot that
//                  is not heard still fires), `muzzleFX`, a bullet on
//                  "AllyBullet" from `firePoint`
//   PlayGunSound   "RifleBurst" at 0.6, `firePoint`'s effect, a bullet on
//                  "AllyBullet" from `firePoint`
// Fields left unset are found on the soldier model at Awake: `gun` = the gun
// holder (child 2), `firePoint` = its child 0, `muzzleFX` = the fire point's
// effect. Bullets come from PoolingBullet (see WeaponFire).

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"
#include "platform/render/particles/ParticleSystem.h"

class AlliesAnimationEventHandle : public eng::Component, public eng::AnimationEventReceiver {
    ENG_COMPONENT(AlliesAnimationEventHandle)

  public:
    eng::Ref<eng::GameObject> gun;
    eng::Ref<eng::ParticleSystem> muzzleFX;
    eng::Ref<eng::GameObject> firePoint;
    eng::Ref<eng::GameObject> bulletTemplate;

    void Awake() override;
    void OnAnimationEvent(std::string_view functionName) override;

    void PlayGunSound();
    void PlayPistolFX();
};
