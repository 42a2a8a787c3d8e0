#pragma once
// Collider: the shape of an object for the physics world (base of
// BoxCollider, SphereCollider and CapsuleCollider).
//
// A collider uses its object's layer and world pose and scale; `center` is in
// the object's local space. Without a Rigidbody on its object or an ancestor it
// is static: it follows its transform each step, so code and tweens may move it
// freely. A solid collider under a Rigidbody becomes part of that body; a
// trigger under a Rigidbody stays separate and follows its transform.
//
// It joins the world in OnEnable and leaves it in OnDisable (and on
// destruction); templates never join. Disabling it (SetEnabled(false)) or
// deactivating its object silences it: see Physics.h for the Exit it causes.
//
// Shape fields (center, size, radius, ...) and isTrigger may be changed at any
// time; the change takes effect at the next step or query.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;

namespace detail {
// Link between a component and its record in the world; a copy starts unlinked.
struct PhysicsLink {
    void* record = nullptr;
    PhysicsWorld* world = nullptr;
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
    void Reset() {
        record = nullptr;
        world = nullptr;
    }
};
}  // namespace detail

class Collider : public Component {
  public:
    enum class Shape { Box, Sphere, Capsule };

    Vec3 center{0.0f};
    bool isTrigger = false;

    virtual Shape shape() const = 0;
    // The Rigidbody this collider belongs to (on its object or an ancestor);
    // null when static or not in the world.
    Rigidbody* attachedRigidbody() const;
    // World position of `center`.
    Vec3 worldCenter() const;
    // Closest point of the shape to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    detail::PhysicsLink& physicsLink() { return link_; }
    // Order of registration with the world; the physics callbacks run in this order.
    uint32_t physicsId() const { return physicsId_; }

  private:
    friend class PhysicsWorld;
    detail::PhysicsLink link_;
    uint32_t physicsId_ = 0;
};

}  // namespace eng
