/*
 * Converts between Euler angles, axis and angle, look directions and quaternions, steps values
 * towards targets, and parses hex colours. Angles are degrees at the interface and radians inside.
 * RotateTowards is built from Angle and Slerp, and several functions test for near-zero lengths
 * before dividing.
 */
#include "platform/core/Math.h"

#include <cstdlib>
#include <string>

namespace eng {

Quat Euler(float x, float y, float z) {
    Quat qx = glm::angleAxis(x * Mathf::Deg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(y * Mathf::Deg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(z * Mathf::Deg2Rad, Vec3(0, 0, 1));
    // Quaternion products apply right to left: z first, then x, then y. ToEuler depends on this
    // order.
    return qy * qx * qz;
}

Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back out of it.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // Only the combined turn is known here: x = 90, y = 30, z = 10 reads back as x = 90, y =
        // 20, z = 0.
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float deg = rad * Mathf::Rad2Deg;
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f) {
            deg += 360.0f;
        }
        // A tiny negative angle wraps to just under 360 and is snapped to 0, while -90 becomes
        // 270.
        if (deg >= 359.9995f) {
            deg = 0.0f;
        }
        return deg;
    };
    return Vec3(wrap(x), wrap(y), wrap(z));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = SafeNormalize(forward);
    if (glm::length(f) < 0.5f) {
        return kIdentity;
    }
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-5f) {
        // Looking straight along `up`: pick any perpendicular right axis.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    // Most axes are exact unit vectors, which SafeNormalize returns unchanged.
    const Vec3 v = glm::dot(axis, axis) == 1.0f ? axis : SafeNormalize(axis);
    const float radians = degrees * Mathf::Deg2Rad;
    if (radians == 0.0f) {
        // What glm::angleAxis gives for +-0 (sin keeps the zero's sign), without the call.
        return Quat(1.0f, v * (radians * 0.5f));
    }
    return glm::angleAxis(radians, v);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. Above 0.999999, which is about
    // 0.16 degrees or less, the angle counts as 0, and RotateTowards then returns the target.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
    float denom = glm::length(a) * glm::length(b);
    if (denom < 1e-10f) {
        return 0.0f;
    }
    return std::acos(Mathf::Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) {
        return to;
    }
    // For rotations 90 degrees apart and a step of 30, t is 1/3; a negative step is clamped to 0
    // by Slerp.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself avoids overshoot and a division by zero.
    if (len <= maxDistance || len < 1e-9f) {
        return target;
    }
    return current + d / len * maxDistance;
}

Color ColorFromHex(std::string_view hex, Color fallback) {
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    if (hex.size() != 6 && hex.size() != 8) {
        return fallback;
    }
    // Alpha stays 1 for six digits: "#FF8000" gives about (1, 0.5, 0, 1).
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        std::string byte(hex.substr(i * 2, 2));
        char* end = nullptr;
        long v = std::strtol(byte.c_str(), &end, 16);
        // A bad digit stops strtol early: "1G" ends after one character, so the fallback is
        // returned.
        if (end != byte.c_str() + 2) {
            return fallback;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return Color(c[0], c[1], c[2], c[3]);
}

}  // namespace eng
