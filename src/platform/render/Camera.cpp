#include "platform/render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderWorld.h"

namespace eng {

Camera* Camera::main() {
    RenderWorld* world = RenderWorld::Current();
    if (!world || world->cameras().empty()) {
        return nullptr;
    }
    return world->cameras().front();
}

void Camera::OnEnable() {
    RenderWorld::Enroll(this);
}

void Camera::OnDisable() {
    RenderWorld::Withdraw(this);
}

Vec3 Camera::position() const {
    return transform().position();
}

Vec2 Camera::screenSize() const {
    Engine* e = Engine::TryCurrent();
    if (!e || e->screenWidth() <= 0 || e->screenHeight() <= 0) {
        return {1.0f, 1.0f};
    }
    return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

float Camera::aspect() const {
    Vec2 s = screenSize();
    return s.x / s.y;
}

Mat4 Camera::viewMatrix() const {
    // The inverse of the camera's pose without scale: camera space is x right, y up, z forward.
    Mat4 pose = glm::translate(Mat4(1.0f), position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
    float nearZ = std::max(nearClipPlane, 1e-4f);
    float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    return glm::perspectiveLH_NO(fov, aspect(), nearZ, farZ);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 clip = viewProjectionMatrix() * Vec4(world, 1.0f);
    float depth = glm::dot(world - position(), transform().forward());
    if (std::fabs(clip.w) < 1e-6f) {
        return {0.0f, 0.0f, depth};
    }
    Vec2 ndc = Vec2(clip) / clip.w;
    Vec2 s = screenSize();
    return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, depth};
}

Vec3 Camera::ViewDirection(const Vec2& screen) const {
    Vec2 s = screenSize();
    Vec2 ndc(screen.x / s.x * 2.0f - 1.0f, screen.y / s.y * 2.0f - 1.0f);
    float t = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    return {ndc.x * t * aspect(), ndc.y * t, 1.0f};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Vec3 local = ViewDirection(Vec2(screen)) * screen.z;
    return position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 local = ViewDirection(screen);
    Ray ray;
    ray.origin = position() + transform().rotation() * (local * nearClipPlane);
    ray.direction = glm::normalize(transform().rotation() * local);
    return ray;
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Camera, fieldOfView, nearClipPlane, farClipPlane)
