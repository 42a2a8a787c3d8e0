/*
 * Fires a trap once when its button is pressed. `Start` settles which animators to drive, and
 * `OnButtonTriggered` then uses `buttonEnabled` as a latch, so repeated calls do nothing until
 * something sets it again.
 */
#include "crowd/TriggerButton.h"

#include "game/AudioManager.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(TriggerButton, trapAnimatorIndex, buttonAnimator, obstacleAnimator,
                       trapElements, usingScript, buttonEnabled)

void TriggerButton::Start() {
    // An animator on the button itself replaces the one set in the prefab; otherwise that one
    // stays.
    if (auto* own = GetComponent<eng::Animator>()) {
        buttonAnimator = own;
    }
    if (usingScript) {
        return;
    }
    eng::Transform* trap = transform().parent();
    // An index of -1 keeps the parent itself, 2 picks the child at index 2, and any other negative
    // number gives no trap.
    if (trap && trapAnimatorIndex != -1) {
        trap = trapAnimatorIndex >= 0 ? trap->GetChild(static_cast<size_t>(trapAnimatorIndex))
                                      : nullptr;
    }
    obstacleAnimator = trap ? trap->gameObject().GetComponent<eng::Animator>() : nullptr;
    if (!obstacleAnimator) {
        eng::Log::Warn(
            "TriggerButton '{}': no trap animator (trapAnimatorIndex {}); the button "
            "presses but sets nothing off",
            gameObject().name, trapAnimatorIndex);
    }
}

void TriggerButton::OnButtonTriggered() {
    if (!buttonEnabled) {
        return;
    }
    // Cleared before anything is set off, so a call that comes back here from a trap element
    // returns at once.
    buttonEnabled = false;
    if (buttonAnimator) {
        buttonAnimator->SetTrigger(Utilities::BUTTON_CLICKED_TRIGGER);
    }
    if (AudioManager::Instance) {
        AudioManager::Instance->PlayOneShot("ButtonTrigger", 1.0f);
    }
    if (usingScript) {
        // A copy: an element may change the list (or the button) as it starts.
        const std::vector<eng::Ref<Obstacle_Trigger_Interface>> elements = trapElements;
        for (const auto& element : elements) {
            // Empty references are skipped so that the remaining elements still start.
            if (element) {
                element->ChangeTrapStatus();
            }
        }
    } else if (obstacleAnimator) {
        obstacleAnimator->SetTrigger(Utilities::BUTTON_CLICKED_TRIGGER);
    }
}
