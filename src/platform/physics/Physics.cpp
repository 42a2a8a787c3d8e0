#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {
namespace {

PhysicsWorld* World(const char* what) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        Log::Warn("Physics::{}: no physics world is installed; nothing done", what);
    }
    return w;
}

}  // namespace

Vec3 Physics::gravity() {
    PhysicsWorld* w = World("gravity");
    return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
    if (PhysicsWorld* w = World("SetGravity")) {
        w->SetGravity(g);
    }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = World("IgnoreLayerCollision")) {
        w->IgnoreLayerCollision(a, b, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = World("GetIgnoreLayerCollision");
    return w && w->GetIgnoreLayerCollision(a, b);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask,
                                              bool includeTriggers) {
    PhysicsWorld* w = World("OverlapSphere");
    return w ? w->OverlapSphere(centre, radius, layerMask, includeTriggers)
             : std::vector<Collider*>{};
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t layerMask, bool includeTriggers) {
    PhysicsWorld* w = World("Raycast");
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

}  // namespace eng
