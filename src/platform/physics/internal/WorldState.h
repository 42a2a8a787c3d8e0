#pragma once
// WorldState: what one PhysicsWorld owns: the Bullet world, the records of
// its colliders and bodies, and the collision matrix. The sync, pair and
// query code of this folder all work on it. Internal to the physics folder.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/internal/LayerFilter.h"
#include "platform/physics/internal/Records.h"

namespace eng::physics_internal {

struct WorldState {
    LayerMatrix layers;
    btDefaultCollisionConfiguration config;
    LayerDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerPairFilter filter{&layers};
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // ascending physicsId
    std::vector<std::unique_ptr<BodyRec>> bodies;         // registration order
    uint32_t nextId = 1;                                  // of colliders (physicsId)
    int nextBodyId = 1;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool resolveAll = false;  // a body came or went: every collider looks for its body again
    bool refilter = false;    // the matrix changed: Bullet must ask the filter again
    float lastDt = 0.02f;

    WorldState();
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;
};

}  // namespace eng::physics_internal
