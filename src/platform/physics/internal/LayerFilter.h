#pragma once
// Which Bullet objects may touch or trigger each other: never two parts of one
// body, never pairs the layer matrix separates, and only pairs that can raise
// a callback (a trigger on either side, or a dynamic body). Bullet asks
// the pair filter when a pair first appears in the broad phase, so ignored
// pairs never reach the narrow phase; the dispatcher asks again before it.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/LayerMatrix.h"

namespace eng::physics_internal {

bool Meets(const btCollisionObject* a, const btCollisionObject* b, const LayerMatrix& layers);

class LayerDispatcher final : public btCollisionDispatcher {
  public:
    LayerDispatcher(btCollisionConfiguration* config, const LayerMatrix* layers)
        : btCollisionDispatcher(config), layers_(layers) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return Meets(a, b, *layers_);
    }

  private:
    const LayerMatrix* layers_;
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
