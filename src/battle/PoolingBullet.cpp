/*
 * Supplies flying bullets to both sides from one shared pool. spawnEnemy takes a bullet through
 * HandOut, sets its layer and starts its flight; deSpawnEnemy puts it back.
 */
#include "battle/PoolingBullet.h"

#include "battle/BulletController.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(PoolingBullet, bulletTemplate, isPreload, preloadSize)

void PoolingBullet::Awake() {
    if (!Instance) {
        Instance = this;
    }
}

void PoolingBullet::Start() {
    preload();
}

void PoolingBullet::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

eng::GameObject* PoolingBullet::spawnEnemy(const eng::Vec3& pos, eng::Transform* /*par*/,
                                           int _layer, const eng::Vec3& dir) {
    const eng::Vec3 along = eng::SafeNormalize(dir);
    // A zero `dir` has no heading to look along, so the bullet takes the pool's default half turn
    // instead.
    const eng::Quat facing = glm::length(along) > 0.0f ? eng::LookRotation(along) : Turned180();
    eng::GameObject* bullet = HandOut(pos, facing, nullptr);
    if (!bullet) {
        return nullptr;
    }
    // Set on each hand-out, before the flight starts, because a reused bullet may still carry the
    // other side's layer.
    bullet->SetLayer(_layer);
    if (auto* flight = bullet->GetComponent<BulletController>()) {
        flight->Move(dir);
    } else {
        eng::Log::Error("PoolingBullet: bullet '{}' has no BulletController; it will not fly",
                        bullet->name);
    }
    return bullet;
}

void PoolingBullet::deSpawnEnemy(eng::GameObject& enemy) {
    GiveBack(enemy);
}
