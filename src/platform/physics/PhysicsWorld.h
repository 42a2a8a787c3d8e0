#pragma once
// PhysicsWorld: the engine system that owns the Bullet world ("physics.world").
// It steps once per fixed step, after FixedUpdate, by exactly that step's dt;
// see Physics.h for what a step does and in which order callbacks arrive.
//
// Game code uses the components and the static Physics queries; the world's
// own methods are for the components and for tests. Install it before
// creating objects with colliders (InstallRegisteredSystems does): a collider
// enabled while no world exists stays out of physics until re-enabled.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Physics.h"

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, or null.
    static PhysicsWorld* Current();

    void FixedStep(float dt) override;
    int order() const override { return -100; }

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    // The layer matrix (see LayerMatrix.h). A change takes effect at the next
    // step or query; pairs that stop meeting end (with Exit) then.
    const LayerMatrix& layerMatrix() const;
    void SetLayerMatrix(const LayerMatrix& matrix);
    std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                         bool includeTriggers);
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, bool includeTriggers);

    // Called by the components (OnEnable / OnDisable / destructor).
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    Rigidbody* AttachedRigidbody(const Collider& collider) const;

    size_t colliderCount() const;
    // Pairs the broad phase hands to the narrow phase (for tests and benchmarks).
    size_t broadphasePairCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
