#include "platform/physics/internal/LayerFilter.h"

#include "platform/physics/internal/Records.h"

namespace eng::physics_internal {
namespace {

struct Side {
    int layer = 0;
    bool trigger = false;
    const BodyRec* body = nullptr;
    bool dynamic = false;
};

Side SideOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) {
        auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        return {b->layer, false, b, !b->kinematic};
    }
    auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
    return {c->layer, c->trigger, c->body, false};
}

}  // namespace

bool Meets(const btCollisionObject* a, const btCollisionObject* b, const uint32_t* ignore) {
    if (!a->getUserPointer() || !b->getUserPointer()) {
        return false;
    }
    Side sa = SideOf(a);
    Side sb = SideOf(b);
    if (sa.body && sa.body == sb.body) {
        return false;
    }
    if (ignore[sa.layer] & (1u << sb.layer)) {
        return false;
    }
    return sa.trigger || sb.trigger || sa.dynamic || sb.dynamic;
}

}  // namespace eng::physics_internal
