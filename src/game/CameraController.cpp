/*
 * Moves the camera by tweening two things: the object the rig follows and the rig's own rotation.
 * Each scripted shot first calls `StopMoves`, which ends the running tweens and hands back the
 * target to move. The battle turn is the exception in how it rotates: it tweens the `rotation`
 * field, and `FixedUpdate` copies that to the rig while `rotating` is set.
 */
#include "game/CameraController.h"

#include "crowd/AlliesController.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(CameraController, virtualCamera, followingTarget, alliesController, rotating,
                       rotation)

using eng::Vec3;

void CameraController::FixedUpdate() {
    if (rotating) {
        if (eng::Transform* rig = Rig()) {
            rig->SetEulerAngles(rotation);
        }
    }
}

void CameraController::OnDisable() {
    StopMoves();
}

eng::Transform* CameraController::Rig() const {
    eng::CameraFollow* cam = virtualCamera.get();
    return cam ? &cam->transform() : nullptr;
}

eng::Transform* CameraController::StopMoves() {
    // This tween is tied to the controller and not to the rig's transform, so the `DOKill` on the
    // rig below is not what ends it; it is killed through its handle.
    battleTurn_.Kill();  // its kill ends `rotating`
    rotating = false;
    if (eng::Transform* rig = Rig()) {
        eng::DOKill(*rig);
    }
    eng::GameObject* target = followingTarget.get();
    if (!target) {
        return nullptr;
    }
    // The rig is stopped above even when no target is set, so a rotation cannot outlive the move
    // it belonged to.
    eng::DOKill(target->transform());
    return &target->transform();
}

void CameraController::RotateRig(const Vec3& euler, float duration) {
    if (eng::Transform* rig = Rig()) {
        eng::DORotate(*rig, euler, duration);
    }
}

void CameraController::SetFieldOfView(float degrees) {
    if (eng::CameraFollow* cam = virtualCamera.get()) {
        cam->fieldOfView = degrees;
    }
}

void CameraController::OnAlliesMoving() {
    AlliesController* crowd = alliesController.get();
    eng::Transform* center = crowd ? crowd->centerChar.get() : nullptr;
    eng::GameObject* target = followingTarget.get();
    if (center && target) {
        Vec3 p = center->position();
        // Height is pinned to 0, so the camera does not bob when the centre soldier leaves the
        // ground.
        target->transform().SetPosition({p.x, 0.0f, p.z});
    }
}

void CameraController::Reset() {
    if (eng::Transform* target = StopMoves()) {
        target->SetPosition({0.0f, 0.0f, 0.0f});
    }
}

void CameraController::RecordBattleScene() {
    // Has to run before `rotating` is set below, because it clears that flag.
    eng::Transform* target = StopMoves();
    if (eng::Transform* rig = Rig()) {
        rotating = true;
        // Starts from the rig's present angles, so the first physics step of the turn causes no
        // jump.
        rotation = rig->eulerAngles();
        // The tween's callbacks can run after this call has returned, so they hold a reference
        // they can test instead of a bare `this`.
        eng::Ref<CameraController> self(this);
        battleTurn_ = eng::DOTo([self] { return self ? self->rotation : Vec3(0.0f); },
                                [self](const Vec3& v) {
                                    if (self) {
                                        self->rotation = v;
                                    }
                                },
                                Vec3(23.0f, 0.0f, 0.0f), 1.5f)
                          .SetTarget(this)
                          .OnKill([self] {
                              if (self) {
                                  self->rotating = false;
                              }
                          });
    }
    if (target) {
        // Read once, so the end point is fixed when the shot begins: a target at z = 100 moves to
        // z = 115.
        const float z = target->position().z;
        eng::DOMove(*target, {0.0f, 10.0f, z + 15.0f}, 1.5f);
    }
}

void CameraController::PlayShot(Vec3 end, bool aheadOfTarget, float seconds,
                                std::optional<Vec3> turnTo, float turnSeconds,
                                std::optional<float> fieldOfView) {
    eng::Transform* target = StopMoves();
    if (!target) {
        return;
    }
    // Done after the running moves have ended, so the offset counts from where the target really
    // stopped. With an offset of -8, a target at z = 50 ends at z = 42.
    if (aheadOfTarget) {
        end.z += target->position().z;
    }
    eng::Ref<CameraController> self(this);
    // Field of view and turn wait for the move's start, so a move killed before it starts changes
    // neither. The settings are captured by value because the callback outlives this call.
    eng::DOMove(*target, end, seconds).OnStart([self, turnTo, turnSeconds, fieldOfView] {
        CameraController* cam = self.get();
        if (!cam) {
            return;
        }
        if (fieldOfView) {
            cam->SetFieldOfView(*fieldOfView);
        }
        if (turnTo) {
            cam->RotateRig(*turnTo, turnSeconds);
        }
    });
}

void CameraController::RecordWinningScene() {
    PlayShot({0.0f, -10.0f, -8.0f}, true, 3.5f, Vec3(-10.0f, 0.0f, 0.0f), 4.0f, std::nullopt);
}

void CameraController::RecordLoseScene() {
    eng::Transform* target = StopMoves();
    // Turns the rig directly, so the camera still tilts when there is no target to move.
    RotateRig({10.0f, 0.0f, 0.0f}, 2.0f);
    if (target) {
        const float z = target->position().z;
        eng::DOMove(*target, {0.0f, -5.0f, z + 12.0f}, 2.0f);
    }
}

void CameraController::ShottingGateScene() {
    PlayShot({0.0f, 0.0f, 25.0f}, true, 3.0f, Vec3(20.0f, 0.0f, 0.0f), 3.0f, std::nullopt);
}

void CameraController::BonusWinningScene() {
    // The end position is absolute here, unlike the shots that count from the target, and the view
    // widens to 90 degrees.
    PlayShot({0.0f, -5.0f, 7.0f}, false, 3.0f, Vec3(5.0f, 0.0f, 0.0f), 3.0f, 90.0f);
}

void CameraController::BonusLosingScene() {
    PlayShot({0.0f, 12.0f, 0.0f}, false, 3.0f, std::nullopt, 0.0f, 90.0f);
}
