#pragma once
// EnemyColliderHandle: on the hit collider of an enemy soldier (a child of the
// soldier). A collider entering it on layer 14 ("AllyBullet") is a player's
// bullet: the bonus level's EnemyController above it (if any) counts a hit,
// the blood effect plays when the blood limiter allows, and the bullet goes
// back to PoolingBullet. Castle defenders have no EnemyController: they only
// bleed. The death effect switches this collider off; PoolEnemy switches it on
// again (HitCollider()) when it hands the defender out.

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

class BloodFXDelayer;

class EnemyColliderHandle : public eng::Component {
    ENG_COMPONENT(EnemyColliderHandle)

  public:
    static constexpr int kAllyBulletLayer = 14;

    eng::Ref<eng::GameObject> bloodFX;
    eng::Ref<BloodFXDelayer> bloodFXDelayer;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // The hit collider (on this handler's object); null when there is none.
    eng::Collider* HitCollider() const { return GetComponent<eng::Collider>(); }
};
