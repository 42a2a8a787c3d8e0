#pragma once
// PoolingBullet: the bullets of both sides, kept alive between shots; list
// rules in GamePool.h. A bullet comes out at `pos` under the pool (`par` is
// ignored), pointing along `dir`, on layer `_layer` ("AllyBullet" or
// "EnemyBullet"), and flies (BulletController::Move) until its 1.5 s return
// or a hit hands it back with deSpawnEnemy.

#include "battle/GamePool.h"

class PoolingBullet : public GamePool {
    ENG_COMPONENT(PoolingBullet)

  public:
    static inline eng::Ref<PoolingBullet> Instance;

    // Its root carries BulletController (prefabs/Bullet).
    eng::Ref<eng::GameObject> bulletTemplate;

    PoolingBullet() { preloadSize = 50; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    eng::GameObject* spawnEnemy(const eng::Vec3& pos, eng::Transform* par, int _layer,
                                const eng::Vec3& dir);
    void deSpawnEnemy(eng::GameObject& enemy);

  protected:
    const eng::Ref<eng::GameObject>& Template() const override { return bulletTemplate; }
};
