#pragma once
// BoxCollider: an oriented box of `size` (full extents, local units) around `center`.

#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)
  public:
    Vec3 size{1.0f};
    Shape shape() const override { return Shape::Box; }
};

}  // namespace eng
