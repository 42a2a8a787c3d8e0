/*
 * Starts one stage of the end battle when a soldier's collider enters. The trigger's own collider
 * doubles as the record of having fired, and prebattleTrigger picks which EndgameController call
 * is made.
 */
#include "crowd/EndgameDetector.h"

#include "battle/EndgameController.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(EndgameDetector, prebattleTrigger, allyCrowdAnchor)

void EndgameDetector::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        return;
    }
    eng::Collider* own = GetComponent<eng::Collider>();
    // A second soldier entering in the same step finds the collider already off and stops here.
    if (!own || !own->enabled()) {
        return;
    }
    // Switched off before the controller lookup, so a missing controller still uses up the trigger
    // and is logged once.
    own->SetEnabled(false);
    EndgameController* endgame = EndgameController::Instance.get();
    if (!endgame) {
        eng::Log::Warn("EndgameDetector '{}': no EndgameController in the scene; nothing started",
                       gameObject().name);
        return;
    }
    if (prebattleTrigger) {
        endgame->OnPreBattle();
        return;
    }
    eng::Transform* anchor = allyCrowdAnchor ? &allyCrowdAnchor->transform() : nullptr;
    if (!anchor) {
        eng::Log::Warn("EndgameDetector '{}': no allyCrowdAnchor; the crowd deploys here",
                       gameObject().name);
        anchor = &transform();
    }
    endgame->OnBattleStart(*anchor);
}
