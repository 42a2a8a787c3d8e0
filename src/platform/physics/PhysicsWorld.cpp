#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SystemRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace eng {
namespace {

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Solid contacts closer than this count as touching (Bullet keeps points a
// little apart, up to its breaking threshold).
constexpr float kSolidTouch = 0.01f;
constexpr float kMinExtent = 1e-4f;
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
};

struct BodyRec {
    Rigidbody* rb = nullptr;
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

struct Side {
    int layer = 0;
    bool trigger = false;
    const BodyRec* body = nullptr;
    bool dynamic = false;
};

Side SideOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) {
        auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        return {b->layer, false, b, !b->kinematic};
    }
    auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
    return {c->layer, c->trigger, c->body, false};
}

// Whether two world objects may touch or trigger at all.
bool Meets(const btCollisionObject* a, const btCollisionObject* b, const uint32_t* ignore) {
    if (!a->getUserPointer() || !b->getUserPointer()) {
        return false;
    }
    Side sa = SideOf(a);
    Side sb = SideOf(b);
    if (sa.body && sa.body == sb.body) {
        return false;
    }
    if (ignore[sa.layer] & (1u << sb.layer)) {
        return false;
    }
    return sa.trigger || sb.trigger || sa.dynamic || sb.dynamic;
}

class Dispatcher final : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* config, const uint32_t* ignore)
        : btCollisionDispatcher(config), ignore_(ignore) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return Meets(a, b, ignore_);
    }

  private:
    const uint32_t* ignore_;
};

class PairFilter final : public btOverlapFilterCallback {
  public:
    explicit PairFilter(const uint32_t* ignore) : ignore_(ignore) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return Meets(static_cast<const btCollisionObject*>(p0->m_clientObject),
                     static_cast<const btCollisionObject*>(p1->m_clientObject), ignore_);
    }

  private:
    const uint32_t* ignore_;
};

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
            k.dims = Vec3(r, std::max(h * 0.5f - r, 0.0f), 0);
            break;
        }
    }
    return k;
}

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
    return Mathf::Clamp01(1.0f - std::pow(keep, 1.0f / dt));
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

struct PairState {
    uint64_t key = 0;
    Ref<Collider> a;  // lower id
    Ref<Collider> b;
    bool trigger = false;
    bool alive = true;
    // Whether each side has been sent Enter (so an Exit is owed to it).
    bool announcedA = false;
    bool announcedB = false;
};

struct Hit {
    uint64_t key;
    ColliderRec* a;  // lower id
    ColliderRec* b;
    bool trigger;
    ContactPoint onA;  // normal from b towards a
};

enum class EventKind { Enter, Stay, Exit, Collision };

struct Event {
    EventKind kind;
    int state;  // index into the new pair list; -1 for exits
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<ContactPoint> contactsOnA;
    Vec3 velocityA{0.0f};
    Vec3 velocityB{0.0f};
    bool toA = true;
    bool toB = true;
};

struct PendingExit {
    Ref<Collider> receiver;
    Ref<Collider> other;
};

bool Registered(const Collider* c) {
    return c && const_cast<Collider*>(c)->physicsLink().record != nullptr;
}

}  // namespace

struct PhysicsWorld::Impl {
    uint32_t ignore[32] = {};
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, ignore};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter{ignore};
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // ascending physicsId
    std::vector<std::unique_ptr<BodyRec>> bodies;         // registration order
    uint32_t nextId = 1;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool resolveAll = false;
    bool refilter = false;
    float lastDt = 0.02f;

    std::vector<PairState> pairs;  // sorted by key
    bool dispatching = false;
    std::vector<PendingExit> queuedExits;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        // Objects we move refresh their own bounds; resting ones cost nothing.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& r : colliders) {
            RemoveObject(*r);
            r->collider->physicsLink().Reset();
        }
        for (auto& b : bodies) {
            if (b->inWorld) {
                world.removeRigidBody(b->body.get());
            }
            b->rb->physicsLink().Reset();
        }
    }

    static ColliderRec* RecOf(const Collider& c) {
        return static_cast<ColliderRec*>(const_cast<Collider&>(c).physicsLink().record);
    }
    static BodyRec* RecOf(const Rigidbody& b) {
        return static_cast<BodyRec*>(const_cast<Rigidbody&>(b).physicsLink().record);
    }

    void RemoveObject(ColliderRec& r) {
        if (r.objectInWorld) {
            world.removeCollisionObject(r.object.get());
            r.objectInWorld = false;
        }
    }

    void Detach(ColliderRec& r) {
        if (r.partOfBody && r.body) {
            auto& parts = r.body->parts;
            parts.erase(std::remove(parts.begin(), parts.end(), &r), parts.end());
            r.body->dirty = true;
        }
        r.partOfBody = false;
        r.body = nullptr;
    }

    void Resolve(ColliderRec& r) {
        Collider& c = *r.collider;
        Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
        BodyRec* b = rb ? RecOf(*rb) : nullptr;
        bool part = b && !c.isTrigger;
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

    void SyncCollider(ColliderRec& r) {
        Collider& c = *r.collider;
        Transform& t = c.transform();
        const bool wasTrigger = r.trigger;
        const int wasLayer = r.layer;
        if (r.needsResolve || t.parent() != r.lastParent || c.isTrigger != r.trigger) {
            Resolve(r);
        }
        r.layer = c.gameObject().layer() & 31;
        // Bullet only asks the pair filter when a pair first appears.
        if (r.objectInWorld && (wasTrigger != r.trigger || wasLayer != r.layer)) {
            RemoveObject(r);
            AddObject(r);
        }
        bool clamped = false;
        ShapeKey key = ComputeKey(c, t.lossyScale(), clamped);
        if (clamped && !r.warnedSize) {
            r.warnedSize = true;
            Log::Warn(
                "{} on '{}': size, radius or scale is zero, negative or not a number; "
                "using a tiny shape instead",
                c.TypeName(), c.gameObject().name);
        }
        if (!(key == r.key)) {
            bool wasIn = r.objectInWorld;
            RemoveObject(r);
            r.key = key;
            auto shape = MakeShape(key);
            if (r.object) {
                r.object->setCollisionShape(shape.get());
            }
            r.shape = std::move(shape);
            if (r.partOfBody) {
                r.body->dirty = true;
            }
            if (wasIn && !r.partOfBody) {
                AddObject(r);
            }
        }
        if (r.partOfBody) {
            RemoveObject(r);
            return;
        }
        const Vec3 p = t.TransformPoint(c.center);
        const Quat q = t.rotation();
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
            r.pos = Vec3(NAN);
        }
        if (p != r.pos || q != r.rot) {
            r.pos = p;
            r.rot = q;
            r.object->setWorldTransform(ToBt(p, q));
            if (r.objectInWorld) {
                world.updateSingleAabb(r.object.get());
            }
        }
        if (!r.objectInWorld) {
            AddObject(r);
        }
    }

    void AddObject(ColliderRec& r) {
        world.addCollisionObject(r.object.get());
        // Static objects sleep so the world skips their bounds unless we move them.
        r.object->forceActivationState(ISLAND_SLEEPING);
        r.objectInWorld = true;
    }

    void RebuildBody(BodyRec& b) {
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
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
        b.settled = false;
    }

    void ApplySettings(BodyRec& b, float dt) {
        Rigidbody& rb = *b.rb;
        float mass = rb.mass;
        if (!(mass > 0.0f)) {
            if (!b.warnedMass) {
                b.warnedMass = true;
                Log::Warn("Rigidbody on '{}': mass {} is not positive; using 0.0001",
                          rb.gameObject().name, mass);
            }
            mass = 1e-4f;
        }
        bool changed = !b.settled || b.kinematic != rb.isKinematic || b.mass != mass ||
                       b.gravity != rb.useGravity || b.constraints != rb.constraints ||
                       b.drag != rb.drag || b.angularDrag != rb.angularDrag || dt != lastDt;
        if (!changed) {
            return;
        }
        const bool readd = b.inWorld && (!b.settled || b.kinematic != rb.isKinematic);
        if (readd) {
            world.removeRigidBody(b.body.get());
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
            body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.compound->getNumChildShapes() > 0) {
                b.compound->calculateLocalInertia(mass, inertia);
            } else {
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            }
            body.setCollisionFlags(0);
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearFactor(LinearFactor(b.constraints));
        body.setAngularFactor(AngularFactor(b.constraints));
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        body.setDamping(Damping(b.drag, dt), Damping(b.angularDrag, dt));
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        b.settled = true;
    }

    void SyncBody(BodyRec& b, float dt) {
        Rigidbody& rb = *b.rb;
        const int layer = rb.gameObject().layer() & 31;
        if (layer != b.layer && b.inWorld) {
            world.removeRigidBody(b.body.get());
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
                if ((local.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
                    std::fabs(std::fabs(local.getRotation().dot(was.getRotation())) - 1.0f) >
                        1e-6f) {
                    b.partPoses[i] = local;
                    b.compound->updateChildTransform(static_cast<int>(i), local);
                }
            }
        }
        ApplySettings(b, dt);
        Transform& t = rb.transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (p != b.pos || q != b.rot) {
            b.pos = p;
            b.rot = q;
            const btTransform pose = ToBt(p, q);
            b.body->setWorldTransform(pose);
            if (!b.kinematic) {
                b.body->setInterpolationWorldTransform(pose);
            }
            if (b.inWorld) {
                world.updateSingleAabb(b.body.get());  // queries before the next step see it
            }
        }
        if (!b.inWorld) {
            if (b.kinematic) {
                b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            }
            world.addRigidBody(b.body.get());
            b.inWorld = true;
        }
        if (b.kinematic) {
            rb.ClearQueued();
        }
    }

    void ApplyForces(BodyRec& b, float dt) {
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
        w += FromBt(body.getInvInertiaTensorWorld() * angularImpulse) +
             rb.angularAcceleration_ * dt + rb.angularVelocityChange_;
        body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
        rb.ClearQueued();
        b.velocityBeforeStep = FromBt(body.getLinearVelocity());
    }

    void SyncIn(float dt) {
        if (refilter) {
            // Bullet remembers rejected pairs; re-adding makes it ask again.
            refilter = false;
            for (auto& r : colliders) {
                if (r->objectInWorld) {
                    RemoveObject(*r);
                    AddObject(*r);
                }
            }
            for (auto& b : bodies) {
                if (b->inWorld) {
                    world.removeRigidBody(b->body.get());
                    world.addRigidBody(b->body.get());
                }
            }
        }
        if (resolveAll) {
            resolveAll = false;
            for (auto& r : colliders) {
                r->needsResolve = true;
            }
        }
        for (auto& r : colliders) {
            SyncCollider(*r);
        }
        for (auto& b : bodies) {
            SyncBody(*b, dt);
        }
        lastDt = dt;
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            Rigidbody& rb = *b.rb;
            if (b.kinematic) {
                rb.velocity_ = FromBt(b.body->getLinearVelocity());
                rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
                continue;
            }
            const btTransform& pose = b.body->getWorldTransform();
            Transform& t = rb.transform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            b.pos = t.position();
            b.rot = t.rotation();
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
        }
    }

    ColliderRec* PartOf(const btCollisionObject* o, int index) const {
        if (o->getUserIndex() == kColliderTag) {
            return static_cast<ColliderRec*>(o->getUserPointer());
        }
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (index >= 0 && static_cast<size_t>(index) < b->parts.size()) {
            return b->parts[static_cast<size_t>(index)];
        }
        return b->parts.size() == 1 ? b->parts[0] : nullptr;
    }

    std::vector<Hit> CollectHits() {
        std::vector<Hit> hits;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0 || !Meets(m->getBody0(), m->getBody1(), ignore)) {
                continue;
            }
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderRec* r0 = PartOf(m->getBody0(), pt.m_index0);
                ColliderRec* r1 = PartOf(m->getBody1(), pt.m_index1);
                if (!r0 || !r1 || r0 == r1) {
                    continue;
                }
                const bool trigger = r0->trigger || r1->trigger;
                const float d = pt.getDistance();
                if (trigger ? d > 0.0f : d > kSolidTouch) {
                    continue;
                }
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
                cp.separation = d;
                const uint32_t id0 = r0->collider->physicsId();
                const uint32_t id1 = r1->collider->physicsId();
                if (id1 < id0) {
                    std::swap(r0, r1);
                    cp.normal = -cp.normal;
                }
                hits.push_back({PairKey(id0, id1), r0, r1, trigger, cp});
            }
        }
        std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) {
            return x.key != y.key ? x.key < y.key : x.onA.separation < y.onA.separation;
        });
        return hits;
    }

    static Vec3 VelocityBefore(const ColliderRec& r) {
        return r.partOfBody && r.body ? r.body->velocityBeforeStep : Vec3(0.0f);
    }

    void Dispatch() {
        std::vector<Hit> hits = CollectHits();
        std::vector<PairState> next;
        std::vector<Event> events;
        size_t old = 0;
        auto endOld = [&](const PairState& p) {
            if (p.trigger && p.alive && p.a && p.b) {
                events.push_back(
                    {EventKind::Exit, -1, p.a, p.b, {}, {}, {}, p.announcedA, p.announcedB});
            }
        };
        for (size_t i = 0; i < hits.size();) {
            const Hit& h = hits[i];
            size_t j = i;
            std::vector<ContactPoint> contacts;
            while (j < hits.size() && hits[j].key == h.key) {
                if (contacts.size() < 4) {
                    contacts.push_back(hits[j].onA);
                }
                ++j;
            }
            while (old < pairs.size() && pairs[old].key < h.key) {
                endOld(pairs[old++]);
            }
            bool existed = false;
            if (old < pairs.size() && pairs[old].key == h.key) {
                existed = pairs[old].trigger == h.trigger && pairs[old].alive;
                if (!existed) {
                    endOld(pairs[old]);
                }
                ++old;
            }
            const int index = static_cast<int>(next.size());
            next.push_back({h.key, Ref<Collider>(h.a->collider), Ref<Collider>(h.b->collider),
                            h.trigger, true, existed, existed});
            if (h.trigger) {
                events.push_back({existed ? EventKind::Stay : EventKind::Enter,
                                  index,
                                  next.back().a,
                                  next.back().b,
                                  {},
                                  {},
                                  {}});
            } else if (!existed) {
                events.push_back({EventKind::Collision, index, next.back().a, next.back().b,
                                  std::move(contacts), VelocityBefore(*h.a), VelocityBefore(*h.b)});
            }
            i = j;
        }
        while (old < pairs.size()) {
            endOld(pairs[old++]);
        }
        pairs = std::move(next);

        dispatching = true;
        for (const Event& e : events) {
            for (bool toA : {true, false}) {
                if (e.state >= 0) {
                    PairState& p = pairs[static_cast<size_t>(e.state)];
                    if (!p.alive) {
                        break;
                    }
                    (toA ? p.announcedA : p.announcedB) = true;
                }
                if (toA ? e.toA : e.toB) {
                    Deliver(e, toA);
                }
            }
        }
        DrainExits();
        dispatching = false;
        PruneDeadPairs();
    }

    void PruneDeadPairs() {
        pairs.erase(
            std::remove_if(pairs.begin(), pairs.end(), [](const PairState& p) { return !p.alive; }),
            pairs.end());
    }

    void DrainExits() {
        // Exits may cause more exits; bounded so a cycle cannot hang the step.
        for (int round = 0; round < 16 && !queuedExits.empty(); ++round) {
            std::vector<PendingExit> exits;
            exits.swap(queuedExits);
            for (const PendingExit& x : exits) {
                Collider* receiver = x.receiver.get();
                Collider* other = x.other.get();
                if (receiver && other && Registered(receiver)) {
                    Send(*receiver, *other, EventKind::Exit, nullptr, -1);
                }
            }
        }
        queuedExits.clear();
    }

    void Deliver(const Event& e, bool toA) {
        Collider* self = (toA ? e.a : e.b).get();
        Collider* other = (toA ? e.b : e.a).get();
        if (!self || !other || !Registered(self)) {
            return;
        }
        if (e.kind != EventKind::Exit && !Registered(other)) {
            return;
        }
        if (e.kind == EventKind::Collision) {
            Collision c;
            c.collider = other;
            c.thisCollider = self;
            c.rigidbody = other->attachedRigidbody();
            c.gameObject = &other->gameObject();
            c.transform = &other->transform();
            c.relativeVelocity = toA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
            c.contacts = e.contactsOnA;
            if (!toA) {
                for (ContactPoint& p : c.contacts) {
                    p.normal = -p.normal;
                }
            }
            Send(*self, *other, e.kind, &c, e.state);
        } else {
            Send(*self, *other, e.kind, nullptr, e.state);
        }
    }

    // To every enabled component of the collider's object, then of its
    // rigidbody's object when that is an ancestor.
    void Send(Collider& self, Collider& other, EventKind kind, const Collision* collision,
              int state) {
        Ref<Collider> selfRef(&self);
        Ref<Collider> otherRef(&other);
        Ref<GameObject> targets[2] = {Ref<GameObject>(&self.gameObject()), nullptr};
        if (Rigidbody* rb = self.attachedRigidbody();
            rb && &rb->gameObject() != &self.gameObject()) {
            targets[1] = Ref<GameObject>(&rb->gameObject());
        }
        for (const Ref<GameObject>& target : targets) {
            for (size_t i = 1;; ++i) {
                GameObject* go = target.get();
                if (!go || i >= go->components().size() || !selfRef || !otherRef ||
                    !Registered(&self)) {
                    break;
                }
                if (state >= 0 && !pairs[static_cast<size_t>(state)].alive) {
                    return;
                }
                Component* c = go->components()[i].get();
                if (c->engineState().destroyed || !c->isActiveAndEnabled()) {
                    continue;
                }
                switch (kind) {
                    case EventKind::Enter:
                        c->OnTriggerEnter(other);
                        break;
                    case EventKind::Stay:
                        c->OnTriggerStay(other);
                        break;
                    case EventKind::Exit:
                        c->OnTriggerExit(other);
                        break;
                    case EventKind::Collision:
                        c->OnCollisionEnter(*collision);
                        break;
                }
            }
        }
    }

    void EndPairsOf(Collider& c, bool sendExits) {
        std::vector<PendingExit> exits;
        for (PairState& p : pairs) {
            if (!p.alive || (p.a.get() != &c && p.b.get() != &c)) {
                continue;
            }
            p.alive = false;
            const bool otherIsB = p.a.get() == &c;
            Collider* other = otherIsB ? p.b.get() : p.a.get();
            const bool owed = otherIsB ? p.announcedB : p.announcedA;
            if (p.trigger && other && sendExits && owed) {
                exits.push_back({Ref<Collider>(other), Ref<Collider>(&c)});
            }
        }
        if (!dispatching) {
            PruneDeadPairs();
        }
        if (exits.empty()) {
            return;
        }
        queuedExits.insert(queuedExits.end(), exits.begin(), exits.end());
        if (!dispatching) {
            dispatching = true;
            DrainExits();
            dispatching = false;
            PruneDeadPairs();
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.SyncIn(dt);
    for (auto& b : m.bodies) {
        m.ApplyForces(*b, dt);
    }
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.Dispatch();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warn("IgnoreLayerCollision({}, {}): layers are 0..31; nothing changed", a, b);
        return;
    }
    uint32_t* m = impl_->ignore;
    if (ignore) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    impl_->refilter = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (impl_->ignore[a] & (1u << b)) != 0;
}

namespace {

bool Accepts(const ColliderRec* r, uint32_t layerMask, bool includeTriggers) {
    return r && (layerMask & (1u << r->layer)) && (includeTriggers || !r->trigger);
}

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius,
                                                   uint32_t layerMask, bool includeTriggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0.0f)) {
        Log::Warn("OverlapSphere: radius {} is negative or not a number; nothing found", radius);
        return out;
    }
    Impl& m = *impl_;
    m.SyncIn(m.lastDt);
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));

    struct Callback final : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        const btCollisionObject* probe;
        uint32_t mask;
        bool triggers;
        std::vector<ColliderRec*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != probe && o->getUserPointer();
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            if (cp.getDistance() > 1e-4f) {
                return 0;
            }
            const bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* o =
                probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            ColliderRec* r = impl->PartOf(o, probeFirst ? index1 : index0);
            if (Accepts(r, mask, triggers)) {
                found.push_back(r);
            }
            return 0;
        }
    } cb;
    cb.impl = &m;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    m.world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](const ColliderRec* a, const ColliderRec* b) {
        return a->collider->physicsId() < b->collider->physicsId();
    });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    for (ColliderRec* r : cb.found) {
        out.push_back(r->collider);
    }
    return out;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                           float maxDistance, uint32_t layerMask, bool includeTriggers) {
    const Vec3 dir = SafeNormalize(direction);
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    Impl& m = *impl_;
    m.SyncIn(m.lastDt);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * std::min(maxDistance, 1e6f));

    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        Impl* impl = nullptr;
        uint32_t mask = 0;
        bool triggers = false;
        ColliderRec* best = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray,
                                 bool normalInWorld) override {
            int index = ray.m_localShapeInfo ? ray.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* r = impl->PartOf(ray.m_collisionObject, index);
            if (!Accepts(r, mask, triggers)) {
                return m_closestHitFraction;
            }
            best = r;
            return ClosestRayResultCallback::addSingleResult(ray, normalInWorld);
        }
    } cb(from, to);
    cb.impl = &m;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    m.world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.best) {
        return false;
    }
    if (hit) {
        hit->collider = cb.best->collider;
        hit->rigidbody = cb.best->body ? cb.best->body->rb : nullptr;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit->distance = Distance(origin, hit->point);
    }
    return true;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.physicsLink().record || collider.gameObject().isTemplate()) {
        return;
    }
    Impl& m = *impl_;
    if (collider.physicsId_ == 0) {
        collider.physicsId_ = m.nextId++;
    }
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->trigger = collider.isTrigger;
    collider.physicsLink().record = rec.get();
    collider.physicsLink().world = this;
    auto at = std::lower_bound(m.colliders.begin(), m.colliders.end(), collider.physicsId_,
                               [](const std::unique_ptr<ColliderRec>& r, uint32_t id) {
                                   return r->collider->physicsId() < id;
                               });
    m.colliders.insert(at, std::move(rec));
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& m = *impl_;
    ColliderRec* rec = Impl::RecOf(collider);
    collider.physicsLink().Reset();
    if (!rec) {
        return;
    }
    m.RemoveObject(*rec);
    m.Detach(*rec);
    m.colliders.erase(
        std::remove_if(m.colliders.begin(), m.colliders.end(),
                       [rec](const std::unique_ptr<ColliderRec>& r) { return r.get() == rec; }),
        m.colliders.end());
    // Exits only while the collider is whole (not from its destructor) and the
    // game is not shutting down.
    const bool sendExits = collider.engineState().enableCalled == false &&
                           !collider.engineState().destroyed &&
                           !collider.gameObject().scene().tearingDown();
    m.EndPairsOf(collider, sendExits);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.physicsLink().record || body.gameObject().isTemplate()) {
        return;
    }
    Impl& m = *impl_;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &body;
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rec->compound.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(kBodyTag);
    rec->body->setLinearVelocity(ToBt(body.velocity_));
    rec->body->setAngularVelocity(ToBt(body.angularVelocity_));
    body.physicsLink().record = rec.get();
    body.physicsLink().world = this;
    m.bodies.push_back(std::move(rec));
    m.resolveAll = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& m = *impl_;
    BodyRec* rec = Impl::RecOf(body);
    body.physicsLink().Reset();
    if (!rec) {
        return;
    }
    if (rec->inWorld) {
        m.world.removeRigidBody(rec->body.get());
    }
    for (auto& r : m.colliders) {
        if (r->body == rec) {
            r->body = nullptr;
            r->partOfBody = false;
            r->needsResolve = true;
        }
    }
    m.bodies.erase(
        std::remove_if(m.bodies.begin(), m.bodies.end(),
                       [rec](const std::unique_ptr<BodyRec>& b) { return b.get() == rec; }),
        m.bodies.end());
    m.resolveAll = true;
}

Rigidbody* PhysicsWorld::AttachedRigidbody(const Collider& collider) const {
    ColliderRec* rec = Impl::RecOf(collider);
    if (!rec) {
        return nullptr;
    }
    if (rec->needsResolve || impl_->resolveAll ||
        collider.transform().parent() != rec->lastParent) {
        impl_->Resolve(*rec);
    }
    return rec->body ? rec->body->rb : nullptr;
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

}  // namespace eng

ENG_REGISTER_SYSTEM("physics.world", [](eng::Engine&, const eng::SystemFlags&) {
    return std::make_unique<eng::PhysicsWorld>();
})
