/*
 * Hands control to EndgameController when the first soldier's collider arrives; later entries stop
 * at fired_.
 */
#include "bonus/BonusFinalTrigger.h"

#include "battle/EndgameController.h"
#include "game/Utilities.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BonusFinalTrigger)

void BonusFinalTrigger::OnTriggerEnter(eng::Collider& other) {
    if (fired_ || !other.CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        return;
    }
    // Set before the lookups, so a missing box or EndgameController does not lead to a second try
    // with the next soldier.
    fired_ = true;
    if (auto* box = GetComponent<eng::BoxCollider>()) {
        box->SetEnabled(false);
    }
    if (EndgameController* endgame = EndgameController::Instance.get()) {
        endgame->OnPreBattle();
    } else {
        eng::Log::Warn(
            "BonusFinalTrigger on '{}': no EndgameController; the final bonus stays idle",
            gameObject().name);
    }
}
