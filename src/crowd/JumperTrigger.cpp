/*
 * Makes the soldier that owns the entering collider jump, and plays the pad's sound alongside the
 * first jump.
 */
#include "crowd/JumperTrigger.h"

#include "crowd/AllyJumping.h"
#include "game/AudioManager.h"
#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(JumperTrigger, isTrigged)

void JumperTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
        return;
    }
    eng::Transform* soldier = other.transform().parent();
    AllyJumping* jumping = soldier ? soldier->gameObject().GetComponent<AllyJumping>() : nullptr;
    if (!jumping) {
        return;
    }
    jumping->Jump();
    // Guards the sound alone, after the jump, so later soldiers still jump. An entry without
    // AllyJumping returns earlier and does not use it up.
    if (!isTrigged) {
        isTrigged = true;
        if (AudioManager::Instance) {
            AudioManager::Instance->PlayOneShot("Jump", 0.7f);
        }
    }
}
