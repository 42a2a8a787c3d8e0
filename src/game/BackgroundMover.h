#pragma once
// BackgroundMover: keeps the distant landscape a fixed distance ahead of the
// camera so that it never comes closer.

#include "platform/core/Engine.h"

class BackgroundMover : public eng::Component {
    ENG_COMPONENT(BackgroundMover)

  public:
    void Reset();
    void OnAlliesMoving();
};
