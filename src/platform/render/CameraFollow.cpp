/*
 * Moves a rig to its target plus an offset, then hands pose and field of view to a camera, in that
 * order so the camera gets this frame's position.
 */
#include "platform/render/CameraFollow.h"

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"

namespace eng {

Camera* CameraFollow::drivenCamera() const {
    if (Camera* c = camera.get()) {
        return c;
    }
    return GetComponent<Camera>();
}

void CameraFollow::Apply() {
    Transform& rig = transform();
    if (Transform* target = follow.get()) {
        rig.SetPosition(target->position() + followOffset);
    }
    Camera* cam = drivenCamera();
    if (!cam) {
        return;
    }
    cam->fieldOfView = fieldOfView;
    Transform& camTransform = cam->transform();
    // A camera on the rig's own object already has the pose.
    if (&camTransform != &rig) {
        camTransform.SetPositionAndRotation(rig.position(), rig.rotation());
    }
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::CameraFollow, follow, followOffset, fieldOfView, camera)
