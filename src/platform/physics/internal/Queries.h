#pragma once
// The world's queries behind Physics::OverlapSphere and Physics::Raycast (see
// Physics.h for their contracts). Both bring the world up to date with the
// transforms first, so they see objects moved earlier in the frame.

#include <cstdint>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/internal/TransformSync.h"
#include "platform/physics/internal/WorldState.h"

namespace eng::physics_internal {

std::vector<Collider*> OverlapSphere(WorldState& s, TransformSync& sync, const Vec3& centre,
                                     float radius, uint32_t layerMask, bool includeTriggers);
bool Raycast(WorldState& s, TransformSync& sync, const Vec3& origin, const Vec3& direction,
             RaycastHit* hit, float maxDistance, uint32_t layerMask, bool includeTriggers);

}  // namespace eng::physics_internal
