/*
 * Places the landscape along z only, either at the fixed distance from the origin or at that
 * distance from the main camera.
 */
#include "game/BackgroundMover.h"

#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/Camera.h"

ENG_REGISTER_COMPONENT(BackgroundMover)

namespace {
void SetZ(eng::Transform& t, float z) {
    // Reads the whole world position first so that x and y are written back unchanged.
    eng::Vec3 p = t.position();
    p.z = z;
    t.SetPosition(p);
}
}  // namespace

void BackgroundMover::Reset() {
    SetZ(transform(), Utilities::LANDSCAPE_BACKGROUND_DISTANCE);
}

void BackgroundMover::OnAlliesMoving() {
    if (eng::Camera* cam = eng::Camera::main()) {
        SetZ(transform(), cam->position().z + Utilities::LANDSCAPE_BACKGROUND_DISTANCE);
    }
}
