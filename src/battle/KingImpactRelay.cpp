#include "battle/KingImpactRelay.h"

#include "battle/KingDeathFX.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(KingImpactRelay)

void KingImpactRelay::OnTriggerEnter(eng::Collider& other) {
    // The root's own KingDeathFX hears contacts of the root; only forward from below it.
    const eng::Transform* parent = transform().parent();
    if (KingDeathFX* fx =
            parent ? parent->gameObject().GetComponentInParent<KingDeathFX>() : nullptr) {
        fx->OnImpact(other);
    }
}
