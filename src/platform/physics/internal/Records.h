#pragma once
// The world's record of each registered collider and rigidbody, linked from
// the component through its PhysicsLink. Internal to the physics folder.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace eng {
class Transform;
}

namespace eng::physics_internal {

// Solid contacts closer than this count as touching (Bullet keeps points a
// little apart, up to its breaking threshold).
constexpr float kSolidTouch = 0.01f;
constexpr float kMinExtent = 1e-4f;
// What a Bullet object's user pointer is: a ColliderRec or a BodyRec.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

struct BodyRec;

struct ShapeKey {
    Collider::Shape kind = Collider::Shape::Box;
    Vec3 dims{-1.0f};  // box: half extents; sphere: (r); capsule: (r, cylinder half height)
    int axis = 1;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderRec {
    Collider* collider = nullptr;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    // Own Bullet object, unless the collider is a solid part of a body.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    BodyRec* body = nullptr;  // its rigidbody (as a part or as a trigger riding along)
    bool partOfBody = false;
    bool needsResolve = true;
    bool warnedSize = false;
    Transform* lastParent = nullptr;
    bool trigger = false;
    int layer = 0;
    Vec3 pos{NAN};
    Quat rot{1, 0, 0, 0};
    // The transform's worldPoseVersion when `pos`/`rot` (from `center`) and
    // `scale` were last read; unknown until read.
    uint32_t poseVersion = 0;
    uint32_t scaleVersion = 0;
    bool poseKnown = false;
    bool scaleKnown = false;
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    // Whether a component on its object (or its body's) overrides
    // OnTriggerStay, as found in step `stayStep` of the pair tracker.
    uint32_t stayStep = 0;
    bool listensToStay = false;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    int id = 0;  // > 0, unique in its world
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> parts;  // child i of the compound
    std::vector<btTransform> partPoses;
    bool inWorld = false;
    bool dirty = true;     // compound needs a rebuild
    bool settled = false;  // settings applied once
    int layer = 0;
    bool kinematic = false;
    float mass = 1.0f;
    bool gravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    bool warnedMass = false;
    Vec3 pos{NAN};  // the pose the transform had after our last sync or write-back
    Quat rot{1, 0, 0, 0};
    Vec3 velocityBeforeStep{0.0f};
};

// What the layer filter reads of a Bullet object is kept on the object itself,
// so the broad phase reads no record: user index 2 holds the layer and the
// trigger and dynamic flags, user index 3 the id of the body it belongs to (0:
// none). Stamped whenever the record may have changed, before Bullet sees it.
// An object whose stamp changes leaves the world and comes back before the
// step, so every pair Bullet holds passes the filter as stamped now.
constexpr int kFilterLayerBits = 31;
constexpr int kFilterTrigger = 32;
constexpr int kFilterDynamic = 64;

// Returns whether the stamp changed.
inline bool StampFilter(ColliderRec& r) {
    if (!r.object) {
        return false;
    }
    const int filter = r.layer | (r.trigger ? kFilterTrigger : 0);
    const int body = r.body ? r.body->id : 0;
    const bool changed = r.object->getUserIndex2() != filter || r.object->getUserIndex3() != body;
    r.object->setUserIndex2(filter);
    r.object->setUserIndex3(body);
    return changed;
}

inline void StampFilter(BodyRec& b) {
    b.body->setUserIndex2(b.layer | (b.kinematic ? 0 : kFilterDynamic));
    b.body->setUserIndex3(b.id);
}

inline ColliderRec* RecOf(const Collider& c) {
    return static_cast<ColliderRec*>(const_cast<Collider&>(c).physicsLink().record);
}
inline BodyRec* RecOf(const Rigidbody& b) {
    return static_cast<BodyRec*>(const_cast<Rigidbody&>(b).physicsLink().record);
}

// Whether the collider is in a world (enabled, on an active object).
inline bool Registered(const Collider* c) {
    return c && const_cast<Collider*>(c)->physicsLink().record != nullptr;
}

// The collider behind a Bullet object, or behind child `index` of a body's compound.
inline ColliderRec* PartOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kColliderTag) {
        return static_cast<ColliderRec*>(o->getUserPointer());
    }
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (index >= 0 && static_cast<size_t>(index) < b->parts.size()) {
        return b->parts[static_cast<size_t>(index)];
    }
    return b->parts.size() == 1 ? b->parts[0] : nullptr;
}

}  // namespace eng::physics_internal
