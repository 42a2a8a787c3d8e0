/*
 * Decides from two objects' user pointers and index stamps whether they may pair up.
 */
#include "platform/physics/internal/LayerFilter.h"

#include "platform/physics/internal/Records.h"

namespace eng::physics_internal {
bool Meets(const btCollisionObject* a, const btCollisionObject* b, const LayerMatrix& layers) {
    if (!a->getUserPointer() || !b->getUserPointer()) {
        return false;
    }
    const int bodyA = a->getUserIndex3();
    // Index 0 means no body, so two such objects are not taken for parts of one.
    if (bodyA != 0 && bodyA == b->getUserIndex3()) {
        return false;  // two parts of one body, or a body and its own trigger
    }
    const int fa = a->getUserIndex2();
    const int fb = b->getUserIndex2();
    if (!layers.Meets(fa & kFilterLayerBits, (fa & kFilterTrigger) != 0, fb & kFilterLayerBits,
                      (fb & kFilterTrigger) != 0)) {
        return false;
    }
    // Either side's bit is enough; two solids that are both not dynamic give 0.
    return ((fa | fb) & (kFilterTrigger | kFilterDynamic)) != 0;
}

}  // namespace eng::physics_internal
