#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Math.h"

using namespace eng;

namespace {

// Seeded runs repeat only if every rotation comes out bit for bit the same:
// AngleAxis must give exactly what glm gives for the normalized axis, whatever
// shortcut it takes (zero angles of either sign, axes already of unit length).
TEST(AngleAxis, MatchesGlmBitForBit) {
    const Vec3 axes[] = {Vectors::Up,         Vectors::Right,       Vectors::Forward,
                         -Vectors::Up,        Vec3(0, 0, -1),       Vec3(1, 1, 0),
                         Vec3(0.6f, 0.8f, 0), Vec3(0.3f, -2.0f, 5), Vec3(0.0f)};
    const float angles[] = {0.0f, -0.0f, 90.0f, -37.5f, 180.0f, 1e-6f, 720.0f};
    for (const Vec3& axis : axes) {
        for (float deg : angles) {
            Quat want = glm::angleAxis(deg * Mathf::Deg2Rad, SafeNormalize(axis));
            Quat got = AngleAxis(deg, axis);
            EXPECT_EQ(std::memcmp(&want, &got, sizeof(Quat)), 0)
                << "axis (" << axis.x << ", " << axis.y << ", " << axis.z << ") angle " << deg
                << ": got " << got.w << " " << got.x << " " << got.y << " " << got.z << ", want "
                << want.w << " " << want.x << " " << want.y << " " << want.z;
        }
    }
}

}  // namespace
