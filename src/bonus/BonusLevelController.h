#pragma once
// BonusLevelController: the bonus level (a defence game in place of the track).
// Its presence on a module's root marks the module as a bonus level.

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

    void Awake() override;
    void OnDestroy() override;
};
