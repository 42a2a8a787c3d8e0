#pragma once
// SphereCollider: a sphere of `radius` around `center`; under a non-uniform
// scale the largest axis scale applies.

#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
};

}  // namespace eng
