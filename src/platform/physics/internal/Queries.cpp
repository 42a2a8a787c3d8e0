/*
 * Answers sphere overlap and ray queries against the Bullet world. Each query rejects unusable
 * arguments, runs the transform sync and then lets Bullet report candidates to a local callback,
 * which maps them to collider records and filters by layer and trigger flag.
 */
#include "platform/physics/internal/Queries.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/internal/BulletMath.h"

namespace eng::physics_internal {
namespace {

// Bit n of the mask stands for layer n, so layer 3 passes when the mask contains 8. A null record
// is refused.
bool Accepts(const ColliderRec* r, uint32_t layerMask, bool includeTriggers) {
    return r && (layerMask & (1u << r->layer)) && (includeTriggers || !r->trigger);
}

}  // namespace

std::vector<Collider*> OverlapSphere(WorldState& s, TransformSync& sync, const Vec3& centre,
                                     float radius, uint32_t layerMask, bool includeTriggers) {
    std::vector<Collider*> out;
    // Written as a negation so that NaN, which fails every ordered comparison, is rejected too.
    if (!(radius >= 0.0f)) {
        Log::Warn("OverlapSphere: radius {} is negative or not a number; nothing found", radius);
        return out;
    }
    sync.SyncIn(s.lastDt);
    // Radius 0 is allowed and tests a sphere of kMinExtent.
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));

    struct Callback final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        uint32_t mask;
        bool triggers;
        std::vector<ColliderRec*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Layers are not tested here, because an object may be a compound; the part that was
            // hit is known only in addSingleResult.
            return o != probe && o->getUserPointer();
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            if (cp.getDistance() > 1e-4f) {
                return 0;
            }
            // Bullet may pass the probe on either side, so both the object and its part index are
            // taken from the opposite one.
            const bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* o =
                probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            ColliderRec* r = PartOf(o, probeFirst ? index1 : index0);
            if (Accepts(r, mask, triggers)) {
                found.push_back(r);
            }
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    s.world.contactTest(&probe, cb);
    // A collider touched at several points was recorded several times. Sorting by id puts the
    // repeats side by side for unique and gives the result a fixed order.
    std::sort(cb.found.begin(), cb.found.end(), [](const ColliderRec* a, const ColliderRec* b) {
        return a->collider->physicsId() < b->collider->physicsId();
    });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    for (ColliderRec* r : cb.found) {
        out.push_back(r->collider);
    }
    return out;
}

bool Raycast(WorldState& s, TransformSync& sync, const Vec3& origin, const Vec3& direction,
             RaycastHit* hit, float maxDistance, uint32_t layerMask, bool includeTriggers) {
    const Vec3 dir = SafeNormalize(direction);
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    sync.SyncIn(s.lastDt);
    const btVector3 from = ToBt(origin);
    // The cap keeps the end point finite when maxDistance is infinite.
    const btVector3 to = ToBt(origin + dir * std::min(maxDistance, 1e6f));

    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        uint32_t mask = 0;
        bool triggers = false;
        ColliderRec* best = nullptr;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray,
                                 bool normalInWorld) override {
            int index = ray.m_localShapeInfo ? ray.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* r = PartOf(ray.m_collisionObject, index);
            if (!Accepts(r, mask, triggers)) {
                // Returning the unchanged fraction ignores this collider without shortening the
                // ray, so things behind it can still be hit.
                return m_closestHitFraction;
            }
            // The base call shortens the ray to this hit, so a later accepted hit is no farther
            // away and the last one stored is the closest.
            best = r;
            return ClosestRayResultCallback::addSingleResult(ray, normalInWorld);
        }
    } cb(from, to);
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    s.world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.best) {
        return false;
    }
    // A caller that only needs yes or no may pass null; on a miss the struct is left untouched.
    if (hit) {
        hit->collider = cb.best->collider;
        hit->rigidbody = cb.best->body ? cb.best->body->rb : nullptr;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit->distance = Distance(origin, hit->point);
    }
    return true;
}

}  // namespace eng::physics_internal
