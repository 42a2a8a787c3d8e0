#pragma once
// CameraController: moves the follow camera's target with the crowd during a
// run and plays the short camera moves of the battle, win, loss, gate shot and
// bonus endings on the engine's follow rig.

#include "platform/core/Engine.h"
#include "platform/render/CameraFollow.h"

class AlliesController;

class CameraController : public eng::Component {
    ENG_COMPONENT(CameraController)

  public:
    // The follow rig (target, offset, local rotation, field of view).
    eng::Ref<eng::CameraFollow> virtualCamera;
    eng::Ref<eng::GameObject> followingTarget;
    eng::Ref<AlliesController> alliesController;
    bool rotating = false;
    eng::Vec3 rotation{0.0f, 0.0f, 0.0f};

    void FixedUpdate() override;

    void OnAlliesMoving();
    void Reset();
    void RecordBattleScene();
    void RecordWinningScene();
    void RecordLoseScene();
    void ShottingGateScene();
    void BonusWinningScene();
    void BonusLosingScene();
};
