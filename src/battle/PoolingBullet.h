#pragma once
// PoolingBullet: the bullets of both sides, kept alive between shots.

#include <vector>

#include "platform/core/Engine.h"

class PoolingBullet : public eng::Component {
    ENG_COMPONENT(PoolingBullet)

  public:
    static inline eng::Ref<PoolingBullet> Instance;

    eng::Ref<eng::GameObject> bulletTemplate;
    bool isPreload = false;
    int preloadSize = 50;
    std::vector<eng::Ref<eng::GameObject>> listUse;
    std::vector<eng::Ref<eng::GameObject>> listFree;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    eng::GameObject* spawnEnemy(const eng::Vec3& pos, eng::Transform* par, int _layer,
                                const eng::Vec3& dir);
    void deSpawnEnemy(eng::GameObject& enemy);
    void desSpawnAllUse();
    void preload();
    eng::GameObject* SpawnNewEnemy(const eng::Vec3& pos);
};
