#pragma once
// Camera: a perspective view from its object's transform, looking along +z
// with +y up (left-handed, like the world). The main camera is the first
// enabled camera on an active object; it is what the renderer draws from.
//
// Screen points are in pixels of the engine's screen, origin at the bottom
// left (like Input::mousePosition); the z of a screen point is the distance
// in front of the camera along its forward axis.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Ray.h"

namespace eng {

class Camera : public Component {
    ENG_COMPONENT(Camera)
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // nullptr when no camera is enabled.
    static Camera* main();

    Vec3 position() const;
    // Width / height of the engine's screen (1 before a screen size is known).
    float aspect() const;

    // The matrices are cached: they are rebuilt only when the camera's world
    // pose (its own or a parent's), field of view, clip planes or the screen
    // size changed since they were last asked for, so projecting hundreds of
    // points a frame costs one build. References stay valid until the next call.
    const Mat4& viewMatrix() const;
    const Mat4& projectionMatrix() const;
    const Mat4& viewProjectionMatrix() const;
    const Mat4& inverseViewProjectionMatrix() const;
    // Moves each time the matrices are rebuilt, unique across cameras: a
    // consumer that keeps projected results can tell whether they still hold.
    uint64_t matricesVersion() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(const Vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct View {
        uint64_t version = 0;  // 0: never built
        // What the view was built from.
        Mat4 pose{1.0f};
        float fieldOfView = 0.0f, nearClipPlane = 0.0f, farClipPlane = 0.0f;
        Vec2 screen{1.0f};
        // What it is.
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 forward{0.0f, 0.0f, 1.0f};
        float tanHalfFov = 1.0f, aspect = 1.0f;
        Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f}, inverseViewProjection{1.0f};
    };
    // The view of the camera as it is now, rebuilt when it changed.
    const View& CurrentView() const;
    Vec2 screenSize() const;
    static Vec3 ViewDirection(const View& v, const Vec2& screen);  // camera space, z = 1

    mutable View view_;
};

}  // namespace eng
