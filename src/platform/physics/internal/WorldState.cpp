/*
 * Connects the Bullet world to the layer filter, and at the end takes its objects out again and
 * resets the components' links.
 */
#include "platform/physics/internal/WorldState.h"

#include "platform/physics/internal/BulletMath.h"

namespace eng::physics_internal {

WorldState::WorldState() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Objects we move refresh their own bounds; resting ones cost nothing.
    world.setForceUpdateAllAabbs(false);
}

WorldState::~WorldState() {
    // The record lists are destroyed before the world, so their objects must leave it first.
    for (auto& r : colliders) {
        if (r->objectInWorld) {
            world.removeCollisionObject(r->object.get());
            r->objectInWorld = false;
        }
        r->collider->physicsLink().Reset();
    }
    for (auto& b : bodies) {
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
        }
        b->rb->physicsLink().Reset();
    }
}

}  // namespace eng::physics_internal
