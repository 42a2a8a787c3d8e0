#pragma once
// The floor button's controller, registered as "Button": it idles until the
// trigger "ButtonClicked", then plays "Pressed" (sinks 0.08 units over a
// quarter second and stays down).

#include <memory>

#include "platform/render/animation/AnimatorController.h"

class ButtonClips {
  public:
    static std::shared_ptr<eng::AnimatorController> Controller();
};
