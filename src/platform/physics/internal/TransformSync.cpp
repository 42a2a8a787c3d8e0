/*
 * Keeps Bullet's objects and the components' transforms in agreement around each step. SyncIn
 * brings the collider records up to date and then the bodies: the collider pass fills part lists
 * and marks compounds dirty, the body pass acts on those marks, so the two cannot be swapped.
 * Changes are found largely by comparing a component's current values with the copies in its
 * record. ApplyForces turns queued input into velocities, using the mass and axis factors SyncIn
 * has set. WriteBack copies results out and remembers the written pose, so the next SyncIn does
 * not take it for a teleport.
 */
#include "platform/physics/internal/TransformSync.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/internal/BulletMath.h"

namespace eng::physics_internal {
namespace {

// Reduces size and world scale to the dimensions Bullet needs; an equal key means the shape can
// stay. The scale's sign is dropped. A capsule's radius takes the larger scale across its axis,
// its height the scale along it: radius 0.5, height 2, axis 1 and scale (1, 2, 3) give r = 0.5 * 3
// = 1.5, h = 2 * 2 = 4 and a cylinder half height of 4 / 2 - 1.5 = 0.5.
ShapeKey ComputeKey(const Collider& c, const Vec3& scale, bool& clamped) {
    ShapeKey k;
    k.kind = c.shape();
    const Vec3 s = glm::abs(scale);
    auto atLeast = [&](float v) {
        if (!(v >= kMinExtent)) {  // also catches NaN
            clamped = true;
            return kMinExtent;
        }
        return v;
    };
    switch (k.kind) {
        case Collider::Shape::Box: {
            Vec3 half = static_cast<const BoxCollider&>(c).size * s * 0.5f;
            k.dims = Vec3(atLeast(half.x), atLeast(half.y), atLeast(half.z));
            break;
        }
        case Collider::Shape::Sphere:
            k.dims = Vec3(
                atLeast(static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z})),
                0, 0);
            break;
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.axis = Mathf::Clamp(cap.direction, 0, 2);
            float r = atLeast(cap.radius * std::max(s[(k.axis + 1) % 3], s[(k.axis + 2) % 3]));
            float h = cap.height * s[k.axis];
            // The height includes the round ends, so a capsule shorter than its diameter gets a
            // cylinder of 0 and acts as a sphere.
            k.dims = Vec3(r, std::max(h * 0.5f - r, 0.0f), 0);
            break;
        }
    }
    return k;
}

// Bullet's capsules take the full cylinder height without the caps, while dims.y holds half of it,
// hence the doubling.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    switch (k.kind) {
        case Collider::Shape::Box:
            return std::make_unique<btBoxShape>(ToBt(k.dims));
        case Collider::Shape::Sphere:
            return std::make_unique<btSphereShape>(k.dims.x);
        case Collider::Shape::Capsule:
            if (k.axis == 0) {
                return std::make_unique<btCapsuleShapeX>(k.dims.x, k.dims.y * 2.0f);
            }
            if (k.axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(k.dims.x, k.dims.y * 2.0f);
            }
            return std::make_unique<btCapsuleShape>(k.dims.x, k.dims.y * 2.0f);
    }
    return nullptr;
}

// Bullet scales motion on each axis by this factor, so 0 freezes the axis: FreezePositionX alone
// gives (0, 1, 1).
btVector3 LinearFactor(RigidbodyConstraints c) {
    return btVector3(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                     HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                     HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return btVector3(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                     HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                     HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

// Per-second drag to Bullet's damping, so that v *= (1 - drag * dt) each step.
float Damping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) {
        return 0.0f;
    }
    float keep = std::max(1.0f - drag * dt, 0.0f);
    // Bullet multiplies velocity by pow(1 - damping, dt), so the root taken here cancels that
    // power. Drag 2 at dt 0.02 keeps 0.96 a step; 0.96^50 is about 0.13, so the damping is about
    // 0.87.
    return Mathf::Clamp01(1.0f - std::pow(keep, 1.0f / dt));
}

}  // namespace

void TransformSync::RemoveObject(ColliderRec& r) {
    if (r.objectInWorld) {
        s_.world.removeCollisionObject(r.object.get());
        r.objectInWorld = false;
    }
}

// A trigger riding along is not in the part list and only loses its link. Erasing a part shifts
// the later ones, so list and compound children disagree until the rebuild that dirty asks for.
void TransformSync::Detach(ColliderRec& r) {
    if (r.partOfBody && r.body) {
        auto& parts = r.body->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &r), parts.end());
        r.body->dirty = true;
    }
    r.partOfBody = false;
    r.body = nullptr;
}

void TransformSync::Resolve(ColliderRec& r) {
    Collider& c = *r.collider;
    Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
    BodyRec* b = rb ? RecOf(*rb) : nullptr;
    bool part = b && !c.isTrigger;
    // Both are compared because a collider can switch between trigger and solid while its body
    // stays the same, which still changes the part list.
    if (b != r.body || part != r.partOfBody) {
        Detach(r);
        r.body = b;
        r.partOfBody = part;
        if (part) {
            b->parts.push_back(&r);
            b->dirty = true;
        }
    }
    r.trigger = c.isTrigger;
    r.lastParent = c.transform().parent();
    r.needsResolve = false;
    if (r.object) {
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        r.object->setCollisionFlags(flags);
    }
}

// Settles body and trigger flag first, then filter stamp, shape and pose, since each later stage
// reads the earlier ones. Solid parts stop after the shape: SyncBody places them inside the
// compound.
void TransformSync::SyncCollider(ColliderRec& r) {
    Collider& c = *r.collider;
    Transform& t = c.transform();
    if (r.needsResolve || t.parent() != r.lastParent || c.isTrigger != r.trigger) {
        Resolve(r);
    }
    r.layer = c.gameObject().layer() & 31;
    // Bullet only asks the pair filter when a pair first appears, and keeps the
    // contacts of a pair the dispatcher turns down: a new layer, trigger flag
    // or body must start the object's pairs afresh.
    if (StampFilter(r) && r.objectInWorld) {
        RemoveObject(r);
        AddObject(r);
    }
    // Poses read here are kept while the transform's world pose version stays:
    // a collider that did not move costs no walk up its parents.
    const uint32_t version = t.worldPoseVersion();
    if (!r.scaleKnown || version != r.scaleVersion) {
        r.scale = t.lossyScale();
        r.scaleVersion = version;
        r.scaleKnown = true;
    }
    bool clamped = false;
    // Computed on every sync, because the transform's version says nothing about the collider's
    // own size fields.
    ShapeKey key = ComputeKey(c, r.scale, clamped);
    if (clamped && !r.warnedSize) {
        r.warnedSize = true;
        Log::Warn(
            "{} on '{}': size, radius or scale is zero, negative or not a number; "
            "using a tiny shape instead",
            c.TypeName(), c.gameObject().name);
    }
    if (!(key == r.key)) {
        bool wasIn = r.objectInWorld;
        // The object leaves the world for the swap, so pairs and contacts made with the old shape
        // are dropped.
        RemoveObject(r);
        r.key = key;
        auto shape = MakeShape(key);
        if (r.object) {
            // Bullet holds a plain pointer, so the object gets the new shape before the assignment
            // below frees the old one.
            r.object->setCollisionShape(shape.get());
        }
        r.shape = std::move(shape);
        // The compound still points at the freed shape, so it must be rebuilt before Bullet uses
        // it again; the body pass of the same SyncIn does that.
        if (r.partOfBody) {
            r.body->dirty = true;
        }
        if (wasIn && !r.partOfBody) {
            AddObject(r);
        }
    }
    // A solid part is in the world through its body's compound; its own object there as well would
    // collide a second time.
    if (r.partOfBody) {
        RemoveObject(r);
        return;
    }
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        r.object->setUserPointer(&r);
        r.object->setUserIndex(kColliderTag);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (r.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        r.object->setCollisionFlags(flags);
        StampFilter(r);
        // NaN differs from every pose, so the block below is sure to place the new object.
        r.pos = Vec3(NAN);
        r.poseKnown = false;
    }
    // The centre is compared separately because it belongs to the collider, not to the transform
    // whose version is checked.
    if (!r.poseKnown || version != r.poseVersion || c.center != r.center) {
        const Vec3 p = t.TransformPoint(c.center);
        const Quat q = t.rotation();
        r.poseVersion = version;
        r.center = c.center;
        r.poseKnown = true;
        if (p != r.pos || q != r.rot) {
            r.pos = p;
            r.rot = q;
            r.object->setWorldTransform(ToBt(p, q));
            // Bullet skips the bounds of sleeping objects, so a move must refresh them here. An
            // object outside the world has no bounds entry yet and gets one when added.
            if (r.objectInWorld) {
                s_.world.updateSingleAabb(r.object.get());
            }
        }
    }
    if (!r.objectInWorld) {
        AddObject(r);
    }
}

void TransformSync::AddObject(ColliderRec& r) {
    s_.world.addCollisionObject(r.object.get());
    // Static objects sleep so the world skips their bounds unless we move them.
    r.object->forceActivationState(ISLAND_SLEEPING);
    r.objectInWorld = true;
}

// Builds a new compound with one child per part, in list order, because SyncBody uses the same
// index for parts, partPoses and children. The body is out of the world meanwhile and SyncBody
// adds it back.
void TransformSync::RebuildBody(BodyRec& b) {
    if (b.inWorld) {
        s_.world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
    Transform& bt = b.rb->transform();
    const btTransform inv = ToBt(bt.position(), bt.rotation()).inverse();
    b.partPoses.clear();
    for (ColliderRec* part : b.parts) {
        const Transform& t = part->collider->transform();
        btTransform local = inv * ToBt(t.TransformPoint(part->collider->center), t.rotation());
        compound->addChildShape(local, part->shape.get());
        b.partPoses.push_back(local);
    }
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.dirty = false;
    // The inertia depends on the children, so ApplySettings has to run in full again.
    b.settled = false;
}

// Copies the component's settings to Bullet only when one differs from the record, the compound
// was rebuilt or dt changed; dt counts because the damping is derived from it.
void TransformSync::ApplySettings(BodyRec& b, float dt) {
    Rigidbody& rb = *b.rb;
    float mass = rb.mass;
    if (!(mass > 0.0f)) {
        if (!b.warnedMass) {
            b.warnedMass = true;
            Log::Warn("Rigidbody on '{}': mass {} is not positive; using 0.0001",
                      rb.gameObject().name, mass);
        }
        // Bullet treats a mass of 0 as static, and ApplyForces divides by this value.
        mass = 1e-4f;
    }
    bool changed = !b.settled || b.kinematic != rb.isKinematic || b.mass != mass ||
                   b.gravity != rb.useGravity || b.constraints != rb.constraints ||
                   b.drag != rb.drag || b.angularDrag != rb.angularDrag || dt != s_.lastDt;
    if (!changed) {
        return;
    }
    // Bullet picks a body's collision group when it is added, and the filter stamp carries the
    // dynamic flag, so a kinematic switch must leave the world and return through SyncBody.
    const bool readd = b.inWorld && (!b.settled || b.kinematic != rb.isKinematic);
    if (readd) {
        s_.world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.kinematic = rb.isKinematic;
    b.mass = mass;
    b.gravity = rb.useGravity;
    b.constraints = rb.constraints;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Comes after setMassProps, which marks a body of zero mass as static; this replaces that
        // flag with the kinematic one.
        body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) {
            b.compound->calculateLocalInertia(mass, inertia);
        } else {
            // A body without solid parts has no shape to take inertia from; a small one in
            // proportion to mass still lets torques turn it.
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        body.setCollisionFlags(0);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearFactor(LinearFactor(b.constraints));
    body.setAngularFactor(AngularFactor(b.constraints));
    // The factors do not touch velocity the body already has, so motion along a newly frozen axis
    // is removed here.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setDamping(Damping(b.drag, dt), Damping(b.angularDrag, dt));
    if (b.gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(s_.gravity));
    } else {
        // Without this flag, adding the body to the world would give it the world's gravity again.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    b.settled = true;
}

// The order matters: a rebuild clears settled, ApplySettings then fixes the kinematic flag, and
// the stamp reads that flag before the body enters the world.
void TransformSync::SyncBody(BodyRec& b, float dt) {
    Rigidbody& rb = *b.rb;
    const int layer = rb.gameObject().layer() & 31;
    // The body is added back below under its new stamp, so its pairs are filtered afresh.
    if (layer != b.layer && b.inWorld) {
        s_.world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.layer = layer;
    if (b.dirty) {
        RebuildBody(b);
    } else {
        // Parts moved inside the body by code.
        Transform& bt = rb.transform();
        const btTransform inv = ToBt(bt.position(), bt.rotation()).inverse();
        for (size_t i = 0; i < b.parts.size(); ++i) {
            const Collider& c = *b.parts[i]->collider;
            const Transform& t = c.transform();
            btTransform local = inv * ToBt(t.TransformPoint(c.center), t.rotation());
            const btTransform& was = b.partPoses[i];
            // Poses are relative to the body, so moving the whole body changes them only by
            // rounding, which the tolerances absorb (1e-10 squared is a distance of 1e-5). The
            // outer fabs treats q and -q as the same rotation.
            if ((local.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
                std::fabs(std::fabs(local.getRotation().dot(was.getRotation())) - 1.0f) > 1e-6f) {
                b.partPoses[i] = local;
                b.compound->updateChildTransform(static_cast<int>(i), local);
            }
        }
    }
    ApplySettings(b, dt);
    StampFilter(b);
    Transform& t = rb.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p != b.pos || q != b.rot) {
        b.pos = p;
        b.rot = q;
        const btTransform pose = ToBt(p, q);
        b.body->setWorldTransform(pose);
        // For a kinematic body Bullet derives velocity from the step between the interpolation
        // pose and the world pose, so the old one is left in place.
        if (!b.kinematic) {
            b.body->setInterpolationWorldTransform(pose);
        }
        if (b.inWorld) {
            s_.world.updateSingleAabb(b.body.get());  // queries before the next step see it
        }
    }
    if (!b.inWorld) {
        if (b.kinematic) {
            // Starts both poses equal, so entering the world does not count as a movement with a
            // huge velocity.
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        }
        s_.world.addRigidBody(b.body.get());
        b.inWorld = true;
    }
    if (b.kinematic) {
        rb.ClearQueued();
    }
}

// Starts from the velocity set by code, if any, else from Bullet's. Force and impulse are divided
// by mass, acceleration and velocity change are not: force 10 on mass 2 for 0.02 s adds 0.1.
// Frozen axes are zeroed last, so queued input cannot move them.
void TransformSync::ApplyForces(BodyRec& b, float dt) {
    if (b.kinematic) {
        return;
    }
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Vec3 v = rb.velocityDirty_ ? rb.velocity_ : FromBt(body.getLinearVelocity());
    v += (rb.force_ * dt + rb.impulse_) / b.mass + rb.acceleration_ * dt + rb.velocityChange_;
    body.setLinearVelocity(ToBt(v) * body.getLinearFactor());
    Vec3 w = rb.angularVelocityDirty_ ? rb.angularVelocity_ : FromBt(body.getAngularVelocity());
    const btVector3 angularImpulse = ToBt(rb.torque_ * dt + rb.angularImpulse_);
    // The world-space inverse inertia plays the part that dividing by mass plays for linear
    // motion.
    w += FromBt(body.getInvInertiaTensorWorld() * angularImpulse) + rb.angularAcceleration_ * dt +
         rb.angularVelocityChange_;
    body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
    rb.ClearQueued();
    b.velocityBeforeStep = FromBt(body.getLinearVelocity());
}

void TransformSync::SyncIn(float dt) {
    if (s_.refilter) {
        // Bullet remembers rejected pairs; re-adding makes it ask again.
        s_.refilter = false;
        for (auto& r : s_.colliders) {
            if (r->objectInWorld) {
                RemoveObject(*r);
                AddObject(*r);
            }
        }
        for (auto& b : s_.bodies) {
            if (b->inWorld) {
                s_.world.removeRigidBody(b->body.get());
                s_.world.addRigidBody(b->body.get());
            }
        }
    }
    if (s_.resolveAll) {
        s_.resolveAll = false;
        for (auto& r : s_.colliders) {
            r->needsResolve = true;
        }
    }
    for (auto& r : s_.colliders) {
        SyncCollider(*r);
    }
    for (auto& b : s_.bodies) {
        SyncBody(*b, dt);
    }
    // Stored only after the bodies, since ApplySettings compares dt with the previous value.
    s_.lastDt = dt;
}

void TransformSync::WriteBack() {
    for (auto& bp : s_.bodies) {
        BodyRec& b = *bp;
        Rigidbody& rb = *b.rb;
        // A kinematic body's transform is the source of its pose, so only the velocity Bullet
        // derived goes back.
        if (b.kinematic) {
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
            continue;
        }
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = rb.transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read back from the transform, as going through a parent may round the values; SyncBody
        // compares exactly and would otherwise see a teleport.
        b.pos = t.position();
        b.rot = t.rotation();
        rb.velocity_ = FromBt(b.body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
    }
}

}  // namespace eng::physics_internal
