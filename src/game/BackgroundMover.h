#pragma once
// BackgroundMover: keeps the distant landscape (its own object) a fixed
// distance (Utilities::LANDSCAPE_BACKGROUND_DISTANCE) ahead of the main
// camera on the running axis, so that it never comes closer; x and y stay.

#include "platform/core/Engine.h"

class BackgroundMover : public eng::Component {
    ENG_COMPONENT(BackgroundMover)

  public:
    // z = the distance itself (the camera's place at the start of a run).
    void Reset();
    // z = the main camera's z + the distance; nothing without a main camera.
    void OnAlliesMoving();
};
