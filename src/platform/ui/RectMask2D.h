#pragma once
// RectMask2D: clips everything below it (graphics and hit-testing) to its
// screen rectangle. Nested masks intersect. The clip is an axis-aligned box
// (a scissor), so a rotated mask clips to its bounding box. Masks do nothing
// on world-space canvases.

#include "platform/core/Component.h"

namespace eng {

class RectMask2D final : public Component {
    ENG_COMPONENT(RectMask2D)

  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
