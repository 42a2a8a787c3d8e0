#pragma once
// Which Bullet objects may touch or trigger each other: never two parts of one
// body, never pairs the layer matrix separates, and only pairs that can raise
// a callback (a trigger on either side, or a dynamic body). Bullet asks
// the pair filter when a pair first appears in the broad phase, so ignored
// pairs never reach the narrow phase. An object whose filter stamp changes,
// and every object when the matrix changes, re-joins the world before the
// next step, so each pair the broad phase holds meets the filter as it is now.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/internal/Records.h"

namespace eng::physics_internal {

// Inline: the broad phase asks it for every overlap it finds, each step.
inline bool Meets(const btCollisionObject* a, const btCollisionObject* b,
                  const LayerMatrix& layers) {
    if (!a->getUserPointer() || !b->getUserPointer()) {
        return false;
    }
    const int bodyA = a->getUserIndex3();
    if (bodyA != 0 && bodyA == b->getUserIndex3()) {
        return false;  // two parts of one body, or a body and its own trigger
    }
    const int fa = a->getUserIndex2();
    const int fb = b->getUserIndex2();
    if (!layers.Meets(fa & kFilterLayerBits, (fa & kFilterTrigger) != 0, fb & kFilterLayerBits,
                      (fb & kFilterTrigger) != 0)) {
        return false;
    }
    return ((fa | fb) & (kFilterTrigger | kFilterDynamic)) != 0;
}

// Narrow-phases every pair the broad phase holds: the pair filter decided
// already (Bullet's own check would drop a static trigger on a static solid).
class LayerDispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject*, const btCollisionObject*) override {
        return true;
    }
};

class LayerPairFilter final : public btOverlapFilterCallback {
  public:
    explicit LayerPairFilter(const LayerMatrix* layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return Meets(static_cast<const btCollisionObject*>(p0->m_clientObject),
                     static_cast<const btCollisionObject*>(p1->m_clientObject), *layers_);
    }

  private:
    const LayerMatrix* layers_;
};

}  // namespace eng::physics_internal
