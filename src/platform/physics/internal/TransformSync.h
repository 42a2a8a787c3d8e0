#pragma once
// TransformSync: moves poses between our transforms and Bullet, steps 1 and 3
// of the physics step (see Physics.h): static colliders, triggers and
// kinematic bodies follow their transforms, dynamic bodies teleported by code
// follow too, queued forces are applied, and dynamic bodies write their pose
// and velocity back. Also keeps each collider's record in step with its
// component (shape, trigger flag, layer, which body it belongs to).

#include "platform/physics/internal/WorldState.h"

namespace eng::physics_internal {

class TransformSync {
  public:
    explicit TransformSync(WorldState& state) : s_(state) {}

    // Every record up to date with its component and transform (also before queries).
    void SyncIn(float dt);
    // Forces and velocities written by code since the last step, for one body.
    void ApplyForces(BodyRec& b, float dt);
    // Dynamic bodies' poses and velocities back to the components.
    void WriteBack();

    // Finds the collider's body again (after a body came, went or the parent changed).
    void Resolve(ColliderRec& r);
    // Leaves its body (as a part) without leaving the world.
    void Detach(ColliderRec& r);
    void RemoveObject(ColliderRec& r);

  private:
    void AddObject(ColliderRec& r);
    void SyncCollider(ColliderRec& r);
    void RebuildBody(BodyRec& b);
    void ApplySettings(BodyRec& b, float dt);
    void SyncBody(BodyRec& b, float dt);

    WorldState& s_;
};

}  // namespace eng::physics_internal
