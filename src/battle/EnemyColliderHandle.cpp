/*
 * Handles bullets that enter an enemy's collider: it filters by layer, counts the hit, asks the
 * limiter about blood and gives the bullet up last. The trigger may come from the physics step or
 * from BulletSweep.
 */
#include "battle/EnemyColliderHandle.h"

#include "battle/EnemyController.h"
#include "battle/PoolingBullet.h"
#include "crowd/BloodFXDelayer.h"
#include "game/GameMaster.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/particles/ParticleSystem.h"

ENG_REGISTER_COMPONENT(EnemyColliderHandle, bloodFX, bloodFXDelayer)

void EnemyColliderHandle::Start() {
    if (!bloodFXDelayer) {
        if (const GameMaster* gm = GameMaster::Instance.get()) {
            bloodFXDelayer = gm->GetComponent<BloodFXDelayer>();
        }
    }
}

void EnemyColliderHandle::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& bullet = other.gameObject();
    if (bullet.layer() != kAllyBulletLayer) {
        return;
    }
    if (EnemyController* enemy = gameObject().GetComponentInParent<EnemyController>()) {
        // Only counts. EnemyController::Update decides on death later, so several hits between two
        // frames add up first.
        enemy->damageCount += 1;
    }
    if (BloodFXDelayer* delayer = bloodFXDelayer.get();
        delayer && delayer->IncreasePlayingEnemyBloodFx()) {
        if (eng::GameObject* fx = bloodFX.get()) {
            for (eng::ParticleSystem* ps : fx->GetComponentsInChildren<eng::ParticleSystem>(true)) {
                ps->Play(false);
            }
        }
    }
    if (PoolingBullet* pool = PoolingBullet::Instance.get()) {
        pool->deSpawnEnemy(bullet);
    } else {
        // Without a pool the bullet is just switched off, which also stops BulletSweep from
        // calling further receivers.
        bullet.SetActive(false);
    }
}
