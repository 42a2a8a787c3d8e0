#pragma once
// BattleStage: the director of the battle viewer scene (assets/scenes/battle.json),
// which stages a castle battle without a track: on its first frame it gives
// the (never started) level controller its records — `defenders` regular
// defenders and, with `boss`, a boss spawned into the castle — and makes the
// crowd's children its members; then it runs the crowd forward at the crowd's
// speed until the castle's own battle trigger takes it over. The strengths
// decide who wins. The rest is the game's battle as it plays on a level.

#include "platform/core/Engine.h"

class AlliesController;
class BattleController;
class CameraController;
class LevelController;

class BattleStage : public eng::Component {
    ENG_COMPONENT(BattleStage)

  public:
    eng::Ref<AlliesController> crowd;
    eng::Ref<BattleController> castle;
    eng::Ref<LevelController> level;
    eng::Ref<CameraController> cameraController;
    int defenders = 24;
    // Blood, power and armour of each regular defender, of each crowd soldier
    // (the hero too) and of the boss.
    eng::Vec3 defenderStrength{20.0f, 4.0f, 0.0f};
    eng::Vec3 allyStrength{20.0f, 6.0f, 0.0f};
    bool boss = true;
    eng::Vec3 bossStrength{200.0f, 30.0f, 2.0f};
    // The boss's gun (a BossGuns value, saved as the level's boss gun); -1: by the level.
    int bossGun = 3;

    void Start() override;
    void Update() override;

  private:
    bool running_ = false;
};
