#pragma once
// BonusViewerDriver: plays a bonus scene by itself, for the viewer scenes
// (assets/scenes/bonus*.json, finalbonus.json) and their screenshots. The game
// scene never carries it.
//
//   spawnEvery > 0   presses the spawn button (the bonus level's SpawnAlly, as
//                    its button would) every spawnEvery seconds, spawnCount times
//   deployAfter >= 0 deploys the crowd for the final bonus (FinalBonusCtr's
//                    DeployAlly) deployAfter seconds after the start

#include "platform/core/Engine.h"

class BonusViewerDriver : public eng::Component {
    ENG_COMPONENT(BonusViewerDriver)

  public:
    float spawnEvery = 0.0f;
    int spawnCount = 21;
    float deployAfter = -1.0f;

    void Update() override;

  private:
    void DressPlacedCrowd();
    float elapsed_ = 0.0f;
    float nextSpawn_ = 0.0f;
    int spawned_ = 0;
    bool deployed_ = false;
};
