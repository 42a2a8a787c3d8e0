/*
 * Owns the shared physics state and drives the fixed step over it. FixedStep reads poses in,
 * applies queued forces, steps Bullet, writes poses back and dispatches callbacks. Registering a
 * collider or body creates a heap record and links the component to it; which body a collider
 * belongs to is settled later, prompted by the resolveAll and needsResolve flags. The queries work
 * on the same state, so they share its records and pending changes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SystemRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PairTracker.h"
#include "platform/physics/internal/Queries.h"
#include "platform/physics/internal/TransformSync.h"
#include "platform/physics/internal/WorldState.h"

namespace eng {

using namespace physics_internal;

// The world is three parts over one state: transforms in and out (sync),
// pairs and their callbacks (pairs), and the queries.
struct PhysicsWorld::Impl {
    // Must stay the first member: sync and pairs are built on a reference to it, and reverse
    // destruction lets it outlive them.
    WorldState state;
    TransformSync sync{state};
    PairTracker pairs{state};
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.sync.SyncIn(dt);
    for (auto& b : m.state.bodies) {
        m.sync.ApplyForces(*b, dt);
    }
    // With zero substeps allowed, Bullet advances by dt itself instead of saving up time for fixed
    // substeps and interpolating between them.
    m.state.world.stepSimulation(dt, 0, dt);
    m.sync.WriteBack();
    // Comes last because callbacks may move or destroy objects; by now the transforms hold this
    // step's poses.
    m.pairs.Dispatch();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->state.gravity;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    // Kept in two places: gravity() answers from the state, the simulation uses Bullet's value, so
    // both must change together.
    impl_->state.gravity = g;
    impl_->state.world.setGravity(ToBt(g));
}

const LayerMatrix& PhysicsWorld::layerMatrix() const {
    return impl_->state.layers;
}

void PhysicsWorld::SetLayerMatrix(const LayerMatrix& matrix) {
    if (impl_->state.layers == matrix) {
        return;
    }
    impl_->state.layers = matrix;
    // Only marks the pairs as stale, so several matrix changes between two steps do no filtering
    // work here.
    impl_->state.refilter = true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius,
                                                   uint32_t layerMask, bool includeTriggers) {
    return physics_internal::OverlapSphere(impl_->state, impl_->sync, centre, radius, layerMask,
                                           includeTriggers);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                           float maxDistance, uint32_t layerMask, bool includeTriggers) {
    return physics_internal::Raycast(impl_->state, impl_->sync, origin, direction, hit, maxDistance,
                                     layerMask, includeTriggers);
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.physicsLink().record || collider.gameObject().isTemplate()) {
        return;
    }
    Impl& m = *impl_;
    // The id is given on the first registration and kept through disable and enable, so the
    // collider keeps its place in the callback order.
    if (collider.physicsId_ == 0) {
        collider.physicsId_ = m.state.nextId++;
    }
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->trigger = collider.isTrigger;
    // The raw pointer stays good when the vector shifts its elements, because the record itself
    // lives on the heap.
    collider.physicsLink().record = rec.get();
    collider.physicsLink().world = this;
    // A re-enabled collider brings its old id and may belong in the middle. With ids 1, 2 and 5
    // present, id 3 goes in before 5, which keeps the list sorted.
    auto at =
        std::lower_bound(m.state.colliders.begin(), m.state.colliders.end(), collider.physicsId_,
                         [](const std::unique_ptr<ColliderRec>& r, uint32_t id) {
                             return r->collider->physicsId() < id;
                         });
    m.state.colliders.insert(at, std::move(rec));
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& m = *impl_;
    ColliderRec* rec = RecOf(collider);
    collider.physicsLink().Reset();
    if (!rec) {
        return;
    }
    // Both calls need the record alive; the erase below frees it, and rec must not be followed
    // after that.
    m.sync.RemoveObject(*rec);
    m.sync.Detach(*rec);
    m.state.colliders.erase(
        std::remove_if(m.state.colliders.begin(), m.state.colliders.end(),
                       [rec](const std::unique_ptr<ColliderRec>& r) { return r.get() == rec; }),
        m.state.colliders.end());
    // Exits only while the collider is whole (not from its destructor) and the
    // game is not shutting down.
    const bool sendExits = collider.engineState().enableCalled == false &&
                           !collider.engineState().destroyed &&
                           !collider.gameObject().scene().tearingDown();
    // Takes the collider itself, since its record is already gone.
    m.pairs.EndPairsOf(collider, sendExits);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.physicsLink().record || body.gameObject().isTemplate()) {
        return;
    }
    Impl& m = *impl_;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &body;
    rec->id = m.state.nextBodyId++;
    rec->compound = std::make_unique<btCompoundShape>();
    // The nonzero mass makes Bullet build a dynamic body, as zero would mean static. There is no
    // motion state, so poses pass through sync instead.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rec->compound.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(kBodyTag);
    // A velocity set while the component was disabled still reaches the new body, because clearing
    // the queues leaves these fields alone.
    rec->body->setLinearVelocity(ToBt(body.velocity_));
    rec->body->setAngularVelocity(ToBt(body.angularVelocity_));
    body.physicsLink().record = rec.get();
    body.physicsLink().world = this;
    m.state.bodies.push_back(std::move(rec));
    // The new body may claim colliders that were static or belonged to an ancestor's body, so
    // every attachment is open again.
    m.state.resolveAll = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& m = *impl_;
    BodyRec* rec = RecOf(body);
    body.physicsLink().Reset();
    if (!rec) {
        return;
    }
    // Register does not add the body to the Bullet world, so it may be unregistered before it ever
    // got there.
    if (rec->inWorld) {
        m.state.world.removeRigidBody(rec->body.get());
    }
    // Colliders point straight at this record, so they are cut loose before the erase frees it.
    for (auto& r : m.state.colliders) {
        if (r->body == rec) {
            r->body = nullptr;
            r->partOfBody = false;
            r->needsResolve = true;
        }
    }
    m.state.bodies.erase(
        std::remove_if(m.state.bodies.begin(), m.state.bodies.end(),
                       [rec](const std::unique_ptr<BodyRec>& b) { return b.get() == rec; }),
        m.state.bodies.end());
    m.state.resolveAll = true;
}

Rigidbody* PhysicsWorld::AttachedRigidbody(const Collider& collider) const {
    ColliderRec* rec = RecOf(collider);
    if (!rec) {
        return nullptr;
    }
    // The attachment may be out of date between steps, so it is settled on demand when flagged or
    // when the direct parent has changed.
    if (rec->needsResolve || impl_->state.resolveAll ||
        collider.transform().parent() != rec->lastParent) {
        // Allowed in a const method because constness covers the impl_ pointer, not the state
        // behind it.
        impl_->sync.Resolve(*rec);
    }
    return rec->body ? rec->body->rb : nullptr;
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->state.colliders.size();
}

size_t PhysicsWorld::broadphasePairCount() const {
    return static_cast<size_t>(impl_->state.world.getPairCache()->getNumOverlappingPairs());
}

}  // namespace eng

ENG_REGISTER_SYSTEM("physics.world", [](eng::Engine&, const eng::SystemFlags&) {
    return std::make_unique<eng::PhysicsWorld>();
})
