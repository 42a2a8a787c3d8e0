#pragma once
// CapsuleCollider: a capsule around `center` along local axis `direction`
// (0 = x, 1 = y, 2 = z), `height` end to end including the caps (never less than
// 2 * radius). The axis scale stretches the height, the larger other scale the radius.

#include "platform/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Shape shape() const override { return Shape::Capsule; }
};

}  // namespace eng
