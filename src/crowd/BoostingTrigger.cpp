/*
 * Starts the crowd's boost when a member touches the pad, finding AlliesMovement two levels above
 * the collider, then plays the sound and swaps the pad's visuals.
 */
#include "crowd/BoostingTrigger.h"

#include "crowd/AlliesMovement.h"
#include "game/AudioManager.h"
#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BoostingTrigger, grapFX)

void BoostingTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        return;
    }
    eng::Transform* soldier = other.transform().parent();
    eng::Transform* crowd = soldier ? soldier->parent() : nullptr;
    AlliesMovement* movement = crowd ? crowd->gameObject().GetComponent<AlliesMovement>() : nullptr;
    // Leaving here keeps the pad's sound and visuals unchanged for soldiers outside a crowd.
    if (!movement) {
        return;
    }
    movement->StartBoosting();
    if (AudioManager::Instance) {
        AudioManager::Instance->PlayOneShot("Boost", 1.0f);
    }
    if (grapFX) {
        grapFX->SetActive(true);
    }
    // The child count is tested before the first child is fetched.
    if (eng::Transform* pad = transform().parent(); pad && pad->childCount() > 0) {
        pad->GetChild(0)->gameObject().SetActive(false);
    }
}
