#pragma once
// Which Bullet objects may touch or trigger each other: never two parts of one
// body, never layers the collision matrix separates, and only pairs that can
// raise a callback (a trigger on either side, or a dynamic body). Bullet asks
// the pair filter when a pair first appears in the broad phase, so ignored
// pairs never reach the narrow phase; the dispatcher asks again before it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace eng::physics_internal {

bool Meets(const btCollisionObject* a, const btCollisionObject* b, const uint32_t* ignore);

class LayerDispatcher final : public btCollisionDispatcher {
  public:
    LayerDispatcher(btCollisionConfiguration* config, const uint32_t* ignore)
        : btCollisionDispatcher(config), ignore_(ignore) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return Meets(a, b, ignore_);
    }

  private:
    const uint32_t* ignore_;
};

class LayerPairFilter final : public btOverlapFilterCallback {
  public:
    explicit LayerPairFilter(const uint32_t* ignore) : ignore_(ignore) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return Meets(static_cast<const btCollisionObject*>(p0->m_clientObject),
                     static_cast<const btCollisionObject*>(p1->m_clientObject), ignore_);
    }

  private:
    const uint32_t* ignore_;
};

}  // namespace eng::physics_internal
