#pragma once
// AlliesMovement: runs the crowd forward while a finger is held, steers it
// sideways with a ramping speed between the fences, turns the soldiers toward
// the direction of travel and runs the speed boost. Positions are written
// directly every frame; no physics.

#include "platform/core/Engine.h"

class GameMaster;
class EndgameController;
class AlliesController;

class AlliesMovement : public eng::Component {
    ENG_COMPONENT(AlliesMovement)

  public:
    eng::Ref<GameMaster> gameMaster;
    eng::Ref<EndgameController> endgameController;
    eng::Ref<AlliesController> alliesController;
    bool boosting = false;
    float boostingTime = 0.0f;
    float speedmoveHozi = 0.0f;
    float maxSpeedHori = 12.5f;
    float kIncreaseSpeedHori = 1.0f;
    float kConvertPxtoWorldUnit = 45.0f;
    float kModeSpeed = 1.5f;
    float kcheckzero = 0.005f;
    float kcheckpx = 2.0f;
    float kSpeedCurr = 1.0f;
    float XAxisInput = 0.0f;
    float prePos = -10000.0f;
    eng::Vec3 currRotaion{0.0f, 0.0f, 0.0f};
    float CurrRotationY = 0.0f;
    float minksh = 0.8f;
    float maxksh = 2.0f;
    float minsh = 11.0f;
    float maxsh = 16.0f;
    float mindxin = 0.05f;
    float maxndxin = 1.0f;
    eng::Ref<eng::GameObject> speedWarpFX;

    bool Boosting() const { return boosting; }

    void Start() override;
    void Update() override;
    void StartBoosting();
};
