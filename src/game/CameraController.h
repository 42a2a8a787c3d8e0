#pragma once
// CameraController: moves the follow camera's target with the crowd during a
// run and plays the short camera moves of the battle, win, loss, gate shot and
// bonus endings on the engine's follow rig.
//
// Every move is a tween of the target's world position and/or of the rig's
// world rotation (Euler degrees) with the default easing, its end computed
// from the target's z when the move is asked for. A new move (or Reset) ends
// the moves still running, so two moves never pull the camera at once.

#include <optional>

#include "platform/core/Engine.h"
#include "platform/render/CameraFollow.h"
#include "platform/tween/Tween.h"

class AlliesController;

class CameraController : public eng::Component {
    ENG_COMPONENT(CameraController)

  public:
    // The follow rig (target, offset, local rotation, field of view).
    eng::Ref<eng::CameraFollow> virtualCamera;
    eng::Ref<eng::GameObject> followingTarget;
    eng::Ref<AlliesController> alliesController;
    // While true (the battle turn), every physics step puts `rotation` on the rig.
    bool rotating = false;
    eng::Vec3 rotation{0.0f, 0.0f, 0.0f};

    void FixedUpdate() override;
    void OnDisable() override;

    // Target = (x, 0, z) of the crowd's centre soldier.
    void OnAlliesMoving();
    // Target at the origin; running moves end.
    void Reset();
    void RecordBattleScene();
    void RecordWinningScene();
    void RecordLoseScene();
    void ShottingGateScene();
    void BonusWinningScene();
    void BonusLosingScene();

  private:
    // Ends running moves; returns the target's transform (null when unset).
    eng::Transform* StopMoves();
    eng::Transform* Rig() const;
    void RotateRig(const eng::Vec3& euler, float duration);
    void SetFieldOfView(float degrees);
    // Moves the target to `end` (its z counted from the target's z when
    // `aheadOfTarget`); when the move starts, sets the field of view and turns the rig.
    void PlayShot(eng::Vec3 end, bool aheadOfTarget, float seconds, std::optional<eng::Vec3> turnTo,
                  float turnSeconds, std::optional<float> fieldOfView);

    eng::Tween battleTurn_;
};
