#pragma once
// Camera: a perspective view from its object's transform, looking along +z
// with +y up (left-handed, like the world). The main camera is the first
// enabled camera on an active object; it is what the renderer draws from.
//
// Screen points are in pixels of the engine's screen, origin at the bottom
// left (like Input::mousePosition); the z of a screen point is the distance
// in front of the camera along its forward axis.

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
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(const Vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Vec2 screenSize() const;
    Vec3 ViewDirection(const Vec2& screen) const;  // camera space, z = 1
};

}  // namespace eng
