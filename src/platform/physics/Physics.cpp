/*
 * Forwards the static physics calls to the current engine's PhysicsWorld. Each call looks the
 * world up anew and, when there is none, logs a warning and returns a fallback. Layer calls check
 * their layer numbers first, and the matrix setters edit a copy of the whole matrix, then hand it
 * back to the world.
 */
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

// The world, when there is one and the layers are 0..31.
PhysicsWorld* MatrixWorld(const char* what, int a, int b = 0) {
    // A caller with one layer leaves b at 0, which passes the check.
    for (int layer : {a, b}) {
        if (layer < 0 || layer >= LayerMatrix::kLayers) {
            Log::Warn("Physics::{}: layer {} is not one of 0..31; nothing done", what, layer);
            return nullptr;
        }
    }
    return World(what);
}

// Changes a copy of the world's matrix and hands it back (which refilters once).
template <class Edit>
void EditMatrix(const char* what, int a, int b, Edit edit) {
    if (PhysicsWorld* w = MatrixWorld(what, a, b)) {
        // SetLayerMatrix compares this copy with the stored matrix, so an edit that changes
        // nothing causes no refilter.
        LayerMatrix m = w->layerMatrix();
        edit(m);
        w->SetLayerMatrix(m);
    }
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
    EditMatrix("IgnoreLayerCollision", a, b, [&](LayerMatrix& m) { m.SetCollides(a, b, !ignore); });
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = MatrixWorld("GetIgnoreLayerCollision", a, b);
    // False also covers a missing world or a bad layer. Without the range check an invalid layer
    // would read as ignored, because Collides is false for it.
    return w && !w->layerMatrix().Collides(a, b);
}

uint32_t Physics::GetLayerCollisionMask(int layer) {
    PhysicsWorld* w = MatrixWorld("GetLayerCollisionMask", layer);
    return w ? w->layerMatrix().CollisionMask(layer) : 0;
}

void Physics::SetLayerCollisionMask(int layer, uint32_t mask) {
    // With layer 8 and mask 1u << 9, row 8 keeps only bit 9, row 9 gains bit 8 and the other rows
    // lose bit 8.
    EditMatrix("SetLayerCollisionMask", layer, 0,
               [&](LayerMatrix& m) { m.SetCollisionMask(layer, mask); });
}

void Physics::IgnoreLayerTriggerPairs(int a, int b, bool ignore) {
    EditMatrix("IgnoreLayerTriggerPairs", a, b,
               [&](LayerMatrix& m) { m.SetTriggerPairsMeet(a, b, !ignore); });
}

bool Physics::GetIgnoreLayerTriggerPairs(int a, int b) {
    PhysicsWorld* w = MatrixWorld("GetIgnoreLayerTriggerPairs", a, b);
    return w && !w->layerMatrix().TriggerPairsMeet(a, b);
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
    // Without a world, hit is left unwritten.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

}  // namespace eng
