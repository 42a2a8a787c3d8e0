#pragma once
// FinalBonusCtr: the treasure chest at the end of a bonus map's track.

#include <vector>

#include "platform/core/Engine.h"

class BaseEnemyObj;

class FinalBonusCtr : public eng::Component {
    ENG_COMPONENT(FinalBonusCtr)

  public:
    static inline eng::Ref<FinalBonusCtr> Instance;

    eng::Ref<eng::GameObject> chest;
    eng::Ref<eng::GameObject> deployingAnchorAlly;
    float rowSizeAlly = 8.0f;
    std::vector<eng::Vec3> deployingPositionsAlly;
    std::vector<eng::Ref<BaseEnemyObj>> alliesCrowd;

    void Awake() override;
    void OnDestroy() override;
    void DeployAlly();
};
