#pragma once
// BonusLevelController: the bonus level (a defence game in place of the track).
// Its presence on a module's root marks the module as a bonus level.

#include <vector>

#include "platform/core/Engine.h"

class BonusLevelController : public eng::Component {
    ENG_COMPONENT(BonusLevelController)

  public:
    static inline eng::Ref<BonusLevelController> Instance;

    int enemyCount = 50;
    int allyCount = 0;
    float posX = 0.0f;
    float posY = 0.0f;
    bool isStart = false;
    int row = 0;
    int currentEnemy = 0;
    bool canSpawn = true;
    // Enemies spawned and not dead; those at the defenders' attack zone (their
    // targets); the defenders alive, the hero first; the enemies still to kill.
    std::vector<eng::Ref<eng::GameObject>> listAllEnemies;
    std::vector<eng::Ref<eng::GameObject>> listEnemies;
    std::vector<eng::Ref<eng::GameObject>> listAllies;
    int enemyDeathCount = 50;

    // Shakes the castle when an enemy falls into a dead zone (the bonus level fills it in).
    void ShakeCastle() {}

    void Awake() override;
    void OnDestroy() override;
};
