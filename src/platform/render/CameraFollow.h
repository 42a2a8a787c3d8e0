#pragma once
// CameraFollow: the follow-camera rig. Each LateUpdate (after Updates,
// routines and tweens) it puts its object at the follow target's world
// position plus `followOffset` (world axes), keeps the object's own rotation,
// and hands pose and field of view to the camera it drives.
//
// The rig's rotation is its transform's: set it with SetLocalRotation or
// tween the transform (DORotate / DOLocalRotate), and the camera follows.
// With no follow target the rig stays where it is and still drives the camera.
// The driven camera is `camera` when set, else a Camera on the rig's own object.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace eng {

class CameraFollow : public Component {
    ENG_COMPONENT(CameraFollow)
  public:
    Ref<Transform> follow;
    Vec3 followOffset{0.0f, 5.0f, -16.0f};
    float fieldOfView = 60.0f;
    Ref<Camera> camera;

    Vec3 localRotation() const { return transform().localEulerAngles(); }
    void SetLocalRotation(const Vec3& eulerDegrees) {
        transform().SetLocalEulerAngles(eulerDegrees);
    }

    // Poses the rig and its camera now (LateUpdate does this every frame).
    void Apply();
    // The camera this rig drives; nullptr when there is none.
    Camera* drivenCamera() const;

    void LateUpdate() override { Apply(); }
};

}  // namespace eng
