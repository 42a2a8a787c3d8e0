#pragma once
// AlliesMovement: runs the crowd forward while a finger is held, steers it
// sideways with a ramping speed between the fences, turns the soldiers toward
// the direction of travel and runs the speed boost. Positions are written
// directly every frame; no physics.
//
// Contract:
// - Sits on the crowd's object, beside AlliesController. Acts only while the
//   end-of-level state is Ready4Play (finger steering, boost timer) or
//   Prebattle (forward only, no touch, the boost timer stops); nothing on a
//   bonus level.
// - The finger is the engine's primary pointer (eng::Input): a touch, the
//   mouse, or the keyboard's virtual finger. A finger over a UI element counts
//   as no finger outside a boost.
// - The sideways ramp (increaseSpeed) is per frame, not scaled by frame time.
// - Start reads the saved keys cf_sensitivity, cf_minVelocityHoz and
//   cf_maxVelocityHoz (a maximum not above the minimum becomes minimum + 1).
// - Every frame in which the crowd moved ends with GameMaster::OnAlliesMoving.
// - speedWarpFX (optional) is shown for BOOSTING_DURATION after each
//   StartBoosting and kept at the commander's feet while it shows.

#include "platform/core/Engine.h"

class GameMaster;
class EndgameController;
class AlliesController;

class AlliesMovement : public eng::Component {
    ENG_COMPONENT(AlliesMovement)

  public:
    // The lateral limit of the outermost members: half the track, less a fence
    // and half a soldier.
    static constexpr float kLateralLimit = 7.0f;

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

    // The steps of a frame, in the order Update uses them.
    void ForwardStep();
    void CheckChangeDirection(float pointerX);
    void increaseSpeed();
    void calcurotation();
    void MoveHorizontally();
    void changeRotation();
    void decreaseRotation();

  private:
    static constexpr float kNoSample = -10000.0f;

    GameMaster* Master() const;
    void NotifyMoved();
    void AllIdle();
    void ApplyYaw();
    eng::Routine HideSpeedWarp();
};
