/*
 * Turns the boss's triggers into cross-fades to states named after the current gun. The
 * On...Trigger methods go through Trigger, which skips a state that is already current, joins
 * prefix and name, and hands the result to TriggerAnimation. UpdateGun changes the prefix, so it
 * also has to reset the remembered state.
 */
#include "battle/BossAnimator.h"

#include <string>

#include "battle/BossEquipment.h"
#include "game/Utilities.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BossAnimator, currentGun, currentPrefix)

void BossAnimator::TakeAnimator() {
    if (selfAnimator) {
        return;
    }
    if (eng::Transform* model = transform().childCount() > 0 ? transform().GetChild(0) : nullptr) {
        selfAnimator = model->gameObject().GetComponent<eng::Animator>();
    }
    if (!selfAnimator) {
        eng::Log::Warn("BossAnimator: '{}' has no animator on its child 0; it stays still",
                       gameObject().name);
    }
}

void BossAnimator::Start() {
    TakeAnimator();
}

void BossAnimator::UpdateGun() {
    TakeAnimator();
    if (const BossEquipment* equipment = GetComponent<BossEquipment>()) {
        currentGun = equipment->currentGun;
    }
    // The cast works because both enumerations use the same numbers: AKM is 1 and so is Rifle_.
    // Keep them aligned when adding a gun.
    const auto prefix = static_cast<BossAnimationPrefix>(currentGun);
    if (prefix != currentPrefix) {
        // A new gun is a new set of states: the new prefix's idle must play even
        // when the old prefix's idle was showing.
        currentPrefix = prefix;
        currentState = AnimationStates::None;
    }
    OnIdleTrigger(true);
}

// Repeating the current state does nothing, so a trigger may be called every frame without
// restarting its animation. With prefix Gatling_, the name passed on is "Gatling_" followed by the
// plain name.
void BossAnimator::Trigger(AnimationStates state, const char* name) {
    if (currentState == state) {
        return;
    }
    TriggerAnimation(std::string(BossPrefixName(currentPrefix)) + name, 0.0f);
    currentState = state;
}

void BossAnimator::OnIdleTrigger(bool /*instantAct*/) {
    Trigger(AnimationStates::Idle, Utilities::IDLE_ANIMATION_NAME);
}

void BossAnimator::OnRunTrigger(bool /*instantAct*/) {
    Trigger(AnimationStates::Running_Straight, Utilities::RUN_ANIMATION_NAME);
}

void BossAnimator::OnShoot1Trigger(bool /*instantAct*/) {
    // The redirect records Shooting_2 as the current state, so a following OnShoot2Trigger does
    // not restart the animation.
    if (currentGun == BossGuns::Bazooka || currentGun == BossGuns::Canon) {
        OnShoot2Trigger(true);
        return;
    }
    Trigger(AnimationStates::Shooting_1, Utilities::SHOOT1_ANIMATION_NAME);
}

void BossAnimator::OnShoot2Trigger(bool /*instantAct*/) {
    Trigger(AnimationStates::Shooting_2, Utilities::SHOOT2_ANIMATION_NAME);
}

void BossAnimator::OnDanceTrigger(bool /*instantAct*/) {
    Trigger(AnimationStates::Dancing, Utilities::DANCE_ANIMATION_NAME);
}

void BossAnimator::TriggerAnimation(const std::string& animationName, float maxOffset) {
    TakeAnimator();
    if (eng::Animator* a = selfAnimator.get()) {
        // The random offset is drawn only for a positive maxOffset; Trigger passes 0, so those
        // calls start at offset 0.
        const float offset =
            maxOffset > 0.0f ? eng::Random::Cosmetic().Range(0.0f, maxOffset) : 0.0f;
        a->CrossFade(animationName, 0.15f, -1, offset);
    }
}
