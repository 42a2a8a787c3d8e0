/*
 * Keeps a collider registered with a physics world while it is enabled, and answers questions
 * about its place and shape. Enabling joins the current world, while leaving and the body lookup
 * go through link_.world, so they do not depend on which world is current by then.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace eng {

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Register(*this);
    }
}

void Collider::OnDisable() {
    if (link_.world) {
        link_.world->Unregister(*this);
    }
}

Collider::~Collider() {
    if (link_.world) {
        link_.world->Unregister(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    return link_.world ? link_.world->AttachedRigidbody(*this) : nullptr;
}

Vec3 Collider::worldCenter() const {
    return transform().TransformPoint(center);
}

namespace {

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 c = worldCenter();
    const Quat rot = t.rotation();
    // Undoes position and rotation but not scale, so each shape below scales its own dimensions.
    const Vec3 local = glm::inverse(rot) * (point - c);
    switch (shape()) {
        case Shape::Box: {
            // The absolute value keeps the clamp bounds in order under mirrored scale: size 2 at
            // scale -3 gives a half extent of 3.
            Vec3 half = glm::abs(static_cast<const BoxCollider*>(this)->size * scale) * 0.5f;
            return c + rot * glm::clamp(local, -half, half);
        }
        case Shape::Sphere: {
            float r = std::fabs(static_cast<const SphereCollider*>(this)->radius) *
                      MaxAbs(MaxAbs(scale.x, scale.y), scale.z);
            float len = glm::length(local);
            // Points inside come back unchanged, which also avoids dividing by a zero length at
            // the centre.
            return len <= r ? point : c + rot * (local * (r / len));
        }
        case Shape::Capsule: {
            const auto* cap = static_cast<const CapsuleCollider*>(this);
            int axis = Mathf::Clamp(cap->direction, 0, 2);
            float r = std::fabs(cap->radius) * MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            // Half the length of the inner segment without the caps: height 2 and radius 0.5 give
            // 0.5. A height below twice the radius gives 0, and the capsule acts as a sphere.
            float half = std::max(std::fabs(cap->height * scale[axis]) * 0.5f - r, 0.0f);
            Vec3 onAxis(0.0f);
            onAxis[axis] = Mathf::Clamp(local[axis], -half, half);
            Vec3 off = local - onAxis;
            float len = glm::length(off);
            Vec3 q = len <= r ? local : onAxis + off * (r / len);
            return c + rot * q;
        }
    }
    return point;
}

}  // namespace eng
