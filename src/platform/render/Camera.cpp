/*
 * Turns an object's transform, field of view and clip planes into matrices, and converts points
 * between world and screen. The matrix getters and the conversions go through CurrentView, which
 * rebuilds one cached view when an input differs from those it was built from. Enabling enrolls
 * the camera with the RenderWorld and disabling withdraws it; main() returns the front of that
 * list.
 */
#include "platform/render/Camera.h"

#include <atomic>
#include <cmath>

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
    // Without an engine or a screen size the screen counts as 1 by 1, so aspect() never divides by
    // zero.
    if (!e || e->screenWidth() <= 0 || e->screenHeight() <= 0) {
        return {1.0f, 1.0f};
    }
    return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

float Camera::aspect() const {
    Vec2 s = screenSize();
    return s.x / s.y;
}

const Camera::View& Camera::CurrentView() const {
    const Mat4& pose = transform().localToWorldMatrix();
    Vec2 screen = screenSize();
    View& v = view_;
    // Version 0 marks a view never built; the counter starts at 1, so a first call cannot match
    // the default values by chance.
    if (v.version != 0 && pose == v.pose && fieldOfView == v.fieldOfView &&
        nearClipPlane == v.nearClipPlane && farClipPlane == v.farClipPlane && screen == v.screen) {
        return v;
    }
    static std::atomic<uint64_t> nextVersion{1};
    v.version = nextVersion.fetch_add(1, std::memory_order_relaxed);
    v.pose = pose;
    v.fieldOfView = fieldOfView;
    v.nearClipPlane = nearClipPlane;
    v.farClipPlane = farClipPlane;
    v.screen = screen;

    v.position = Vec3(pose[3]);
    v.rotation = transform().rotation();
    v.forward = v.rotation * Vectors::Forward;
    float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
    v.tanHalfFov = std::tan(fov * 0.5f);
    v.aspect = screen.x / screen.y;
    // The inverse of the camera's pose without scale: camera space is x right, y up, z forward.
    Mat4 unscaled = glm::translate(Mat4(1.0f), v.position) * glm::mat4_cast(v.rotation);
    v.view = glm::inverse(unscaled);
    float nearZ = std::max(nearClipPlane, 1e-4f);
    // Far is kept beyond near because the projection divides by their difference: near 0.3 with
    // far 0.1 gives far 0.301.
    float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    v.projection = glm::perspectiveLH_NO(fov, v.aspect, nearZ, farZ);
    v.viewProjection = v.projection * v.view;
    v.inverseViewProjection = glm::inverse(v.viewProjection);
    return v;
}

const Mat4& Camera::viewMatrix() const {
    return CurrentView().view;
}

const Mat4& Camera::projectionMatrix() const {
    return CurrentView().projection;
}

const Mat4& Camera::viewProjectionMatrix() const {
    return CurrentView().viewProjection;
}

const Mat4& Camera::inverseViewProjectionMatrix() const {
    return CurrentView().inverseViewProjection;
}

uint64_t Camera::matricesVersion() const {
    return CurrentView().version;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const View& v = CurrentView();
    Vec4 clip = v.viewProjection * Vec4(world, 1.0f);
    float depth = glm::dot(world - v.position, v.forward);
    // w is the depth in camera space, so near 0 the point lies in the camera's own plane and has
    // no screen position.
    if (std::fabs(clip.w) < 1e-6f) {
        return {0.0f, 0.0f, depth};
    }
    Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * v.screen.x, (ndc.y * 0.5f + 0.5f) * v.screen.y, depth};
}

// Maps a pixel to -1..1, then widens it by the half angle. On an 800 by 600 screen at 90 degrees,
// pixel (800, 300) gives ndc (1, 0) and direction (1.33, 0, 1).
Vec3 Camera::ViewDirection(const View& v, const Vec2& screen) {
    Vec2 ndc(screen.x / v.screen.x * 2.0f - 1.0f, screen.y / v.screen.y * 2.0f - 1.0f);
    return {ndc.x * v.tanHalfFov * v.aspect, ndc.y * v.tanHalfFov, 1.0f};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const View& v = CurrentView();
    // The direction has z = 1, so scaling it by screen.z lands at that depth along the forward
    // axis, which undoes WorldToScreenPoint.
    Vec3 local = ViewDirection(v, Vec2(screen)) * screen.z;
    return v.position + v.rotation * local;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const View& v = CurrentView();
    Vec3 local = ViewDirection(v, screen);
    Ray ray;
    ray.origin = v.position + v.rotation * (local * nearClipPlane);
    ray.direction = glm::normalize(v.rotation * local);
    return ray;
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Camera, fieldOfView, nearClipPlane, farClipPlane)
