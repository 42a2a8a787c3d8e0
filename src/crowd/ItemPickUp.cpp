/*
 * Handles the single moment a track item is taken: swap the visuals, pay the item by type, then
 * remove the object after a delay. The visuals and the sound do not depend on PlayerStats, so an
 * item picked up without it still disappears normally but pays nothing.
 */
#include "crowd/ItemPickUp.h"

#include "game/AudioManager.h"
#include "game/PlayerStats.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ItemPickUp, glow, mesh, key_GrabEffect, itemType, hasEnter)

namespace {
constexpr float kPickupVolume = 0.5f;
constexpr float kRemoveAfter = 1.0f;

void PlaySound(const char* clip) {
    if (AudioManager::Instance) {
        AudioManager::Instance->PlayOneShot(clip, kPickupVolume);
    }
}
}  // namespace

void ItemPickUp::OnTriggerEnter(eng::Collider& other) {
    if (hasEnter || !other.gameObject().CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        return;
    }
    // Set before any effect or payment; it also keeps the item inert during the second it waits
    // for removal.
    hasEnter = true;
    if (glow) {
        glow->SetActive(false);
    }
    if (mesh) {
        mesh->SetActive(false);
    }
    if (key_GrabEffect) {
        key_GrabEffect->SetActive(true);
    }
    PlayerStats* stats = PlayerStats::Instance.get();
    if (!stats) {
        eng::Log::Warn("ItemPickUp '{}': no PlayerStats in the scene; the item is not paid",
                       gameObject().name);
    }
    switch (itemType) {
        case ItemType::Key:
            if (stats) {
                stats->AddKey();
            }
            PlaySound("KeyUP");
            break;
        case ItemType::Gift:
            PlaySound("SurpriseBoxUP");
            if (stats) {
                // An assignment, not a count: two gifts taken in one level still leave 1.
                stats->currentSurpriseGift = 1;
            }
            break;
        case ItemType::Coin:
            PlaySound("CoinUP");
            if (stats) {
                stats->AddCoins(1);
                stats->UpdateCoinDisplay();
            }
            break;
    }
    eng::Destroy(&gameObject(), kRemoveAfter);
}
