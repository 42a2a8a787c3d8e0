#pragma once
// A half-line in world space, as picked from the screen by Camera::ScreenPointToRay.

#include "platform/core/Math.h"

namespace eng {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
