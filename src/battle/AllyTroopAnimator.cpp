/*
 * Maps animation requests to a state, a clip name and a fixed number, all passed to PlayState.
 * Idle and both runs are dropped while InTheAir holds, whereas shots, dance and flip play
 * regardless.
 */
#include "battle/AllyTroopAnimator.h"

#include "crowd/AllyStatus.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AllyTroopAnimator, allyStatus)

void AllyTroopAnimator::Start() {
    ModelAnimator();
    if (!allyStatus) {
        allyStatus = GetComponent<AllyStatus>();
    }
    // Comes after the lookup because OnIdleTrigger reads allyStatus.
    OnIdleTrigger(false);
}

// Requests idle again, so it changes nothing in the air.
void AllyTroopAnimator::UpdateGun() {
    OnIdleTrigger(false);
}

void AllyTroopAnimator::OnIdleTrigger(bool instantAct) {
    // A dropped request is not remembered; the caller has to ask again after landing.
    if (!InTheAir(allyStatus)) {
        PlayState(AnimationStates::Idle, Utilities::IDLE_ANIMATION_NAME, 1.0f, instantAct);
    }
}

void AllyTroopAnimator::OnRunTrigger(bool instantAct) {
    if (!InTheAir(allyStatus)) {
        PlayState(AnimationStates::Running_Straight, Utilities::RUN_ANIMATION_NAME, 1.0f,
                  instantAct);
    }
}

void AllyTroopAnimator::OnRunNewStyleTrigger(bool instantAct) {
    if (!InTheAir(allyStatus)) {
        PlayState(AnimationStates::Running_New_Style, Utilities::RUN_NEW_STYLE_ANIMATION_NAME, 1.0f,
                  instantAct);
    }
}

void AllyTroopAnimator::OnShoot1Trigger(bool instantAct) {
    PlayState(AnimationStates::Shooting_1, Utilities::SHOOT1_ANIMATION_NAME, 0.7f, instantAct);
}

void AllyTroopAnimator::OnShoot2Trigger(bool instantAct) {
    PlayState(AnimationStates::Shooting_2, Utilities::SHOOT2_ANIMATION_NAME, 0.7f, instantAct);
}

void AllyTroopAnimator::OnDanceTrigger(bool instantAct) {
    PlayState(AnimationStates::Dancing, Utilities::DANCE_ANIMATION_NAME, 0.5f, instantAct);
}

void AllyTroopAnimator::OnFlipTrigger(bool instantAct) {
    PlayState(AnimationStates::Flipping, Utilities::FLIP_ANIMATION_NAME, 0.6f, instantAct);
}

// Accepts the call and leaves the current animation running.
void AllyTroopAnimator::OnRunAndShootStraightTrigger(bool /*instantAct*/) {}

// Goes by clip name alone, with neither an AnimationStates value nor the air test.
void AllyTroopAnimator::TriggerAnimation(const std::string& animationName, float maxOffset) {
    CrossFadeTo(animationName, maxOffset);
}
