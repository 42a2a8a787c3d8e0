#pragma once
// PoolEnemy: the castle defenders, kept alive between battles (never the boss).

#include <vector>

#include "platform/core/Engine.h"

class BaseEnemyObj;

class PoolEnemy : public eng::Component {
    ENG_COMPONENT(PoolEnemy)

  public:
    static inline eng::Ref<PoolEnemy> Instance;

    eng::Ref<eng::GameObject> enemyTemplate;
    bool isPreload = false;
    int preloadSize = 10;
    std::vector<eng::Ref<eng::GameObject>> listUse;
    std::vector<eng::Ref<eng::GameObject>> listFree;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    BaseEnemyObj* spawnEnemy(const eng::Vec3& pos, eng::Transform* par);
    void deSpawnEnemy(BaseEnemyObj& enemy);
    void desSpawnAllUse();
    void preload();
    eng::GameObject* SpawnNewEnemy(const eng::Vec3& pos);
};
