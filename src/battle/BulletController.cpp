/*
 * Moves a bullet along its direction each frame and hands it back when its flight time is over.
 */
#include "battle/BulletController.h"

#include "battle/PoolingBullet.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BulletController, dir)

void BulletController::Move(const eng::Vec3& _dir) {
    dir = _dir;
    // Ends the previous flight's timer; otherwise it could return a reused bullet in the middle of
    // its new flight.
    StopRoutine(pendingReturn_);
    pendingReturn_ = StartRoutine(despawn());
}

void BulletController::Update() {
    transform().SetPosition(transform().position() + dir * STEP_PER_FRAME);
}

eng::Routine BulletController::despawn() {
    co_await eng::Seconds(LIFETIME);
    if (PoolingBullet::Instance) {
        PoolingBullet::Instance->deSpawnEnemy(gameObject());
    } else {
        eng::Destroy(&gameObject());
    }
}
