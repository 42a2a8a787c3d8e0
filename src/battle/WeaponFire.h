#pragma once
// WeaponFire: what the firing events of both sides share. A shot takes a
// bullet from PoolingBullet at the fire point, flying along the fire point's
// forward axis (the gun barrel, +z), levelled (the clips' recoil pitches the
// gun), on the named bullet layer; with no pool
// in the scene it copies the shooter's bullet template instead (that copy
// goes to the pool or away after its flight). A rocket is a copy of the
// rocket template sent to a random crowd member (cosmetic stream); with no
// battle crowd left nothing happens at all.

#include "platform/core/Engine.h"

class WeaponFire {
  public:
    static constexpr const char* ALLY_BULLET_LAYER = "AllyBullet";
    static constexpr const char* ENEMY_BULLET_LAYER = "EnemyBullet";

    // The layer number of a bullet layer name (14 / 15 when the name is not registered).
    static int BulletLayer(const char* name);
    // Plays the particle effect that is `point`'s child 0 (or below it).
    static void PlayEffectOf(const eng::GameObject* point);
    // A bullet from `point` on `layer`; the bullet, or null when none could be made.
    static eng::GameObject* Shoot(const eng::GameObject* point, int layer,
                                  const eng::GameObject* bulletTemplate);
    // A rocket from `point` at a crowd member: the effect, "MissileLaunch" and
    // the rocket, or nothing when the battle has no crowd left. The rocket or null.
    static eng::GameObject* Launch(const eng::GameObject* point,
                                   const eng::GameObject* rocketTemplate);
    // A one-shot of the audio manager, when there is one.
    static void Sound(const char* name, float volume);
    // A pistol shot under the audio manager's limit; false when it is not heard.
    static bool PistolSound();
    // `root`'s child at `index`, or null.
    static eng::GameObject* Child(const eng::GameObject* root, size_t index);
};
