#pragma once
// PoolEnemy: the castle defenders (never the boss), kept alive between
// battles; list rules in GamePool.h. A defender comes out of the pool turned
// to face the crowd (180 degrees about y), under `par` at `pos`, with its
// model (child "Mesh") shown and its hit collider on, both of which its death
// switched off. A reused defender keeps its old unit record; the caller
// overwrites it.

#include "battle/GamePool.h"

class BaseEnemyObj;

class PoolEnemy : public GamePool {
    ENG_COMPONENT(PoolEnemy)

  public:
    static inline eng::Ref<PoolEnemy> Instance;
    static constexpr const char* MESH_CHILD = "Mesh";

    // A soldier whose root carries BaseEnemyObj and whose name starts with
    // "Endgame Enemy" (prefabs/EndgameEnemy).
    eng::Ref<eng::GameObject> enemyTemplate;

    PoolEnemy() { preloadSize = 10; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Null (logged) when the pool has no template or it lacks BaseEnemyObj.
    BaseEnemyObj* spawnEnemy(const eng::Vec3& pos, eng::Transform* par);
    void deSpawnEnemy(BaseEnemyObj& enemy);

  protected:
    const eng::Ref<eng::GameObject>& Template() const override { return enemyTemplate; }
};
