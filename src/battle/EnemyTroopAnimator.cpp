/*
 * Maps each trigger to a state, a clip name and a largest start offset, and passes them to
 * Trigger. That drops repeats of the current state and hands the rest to TriggerAnimation, which
 * makes sure of the animator before it cross-fades.
 */
#include "battle/EnemyTroopAnimator.h"

#include "game/Utilities.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(EnemyTroopAnimator)

void EnemyTroopAnimator::TakeAnimator() {
    if (selfAnimator) {
        return;
    }
    if (eng::Transform* model = transform().childCount() > 0 ? transform().GetChild(0) : nullptr) {
        selfAnimator = model->gameObject().GetComponent<eng::Animator>();
    }
    // A failed search is not remembered, so each later attempt searches and warns again.
    if (!selfAnimator) {
        eng::Log::Warn("EnemyTroopAnimator: '{}' has no animator on its child 0; it stays still",
                       gameObject().name);
    }
}

void EnemyTroopAnimator::Start() {
    TakeAnimator();
    OnIdleTrigger(false);
}

// There is no clip per gun here: a gun change sends the soldier back to idle, and does nothing if
// it is idle already.
void EnemyTroopAnimator::UpdateGun() {
    OnIdleTrigger(false);
}

void EnemyTroopAnimator::Trigger(AnimationStates state, const char* name, float maxOffset,
                                 bool instantAct) {
    if (currentState == state) {
        return;
    }
    // OnShoot1Trigger(false) passes 0.7, so the clip starts somewhere in its first 70 percent;
    // with true it passes 0 and starts at the beginning.
    TriggerAnimation(name, instantAct ? 0.0f : maxOffset);
    currentState = state;
}

void EnemyTroopAnimator::OnIdleTrigger(bool instantAct) {
    Trigger(AnimationStates::Idle, Utilities::IDLE_ANIMATION_NAME, 1.0f, instantAct);
}

void EnemyTroopAnimator::OnRunTrigger(bool instantAct) {
    Trigger(AnimationStates::Running_Straight, Utilities::RUN_ANIMATION_NAME, 1.0f, instantAct);
}

void EnemyTroopAnimator::OnShoot1Trigger(bool instantAct) {
    Trigger(AnimationStates::Shooting_1, Utilities::SHOOT1_ANIMATION_NAME, 0.7f, instantAct);
}

void EnemyTroopAnimator::OnShoot2Trigger(bool instantAct) {
    Trigger(AnimationStates::Shooting_2, Utilities::SHOOT2_ANIMATION_NAME, 0.7f, instantAct);
}

void EnemyTroopAnimator::OnDanceTrigger(bool instantAct) {
    Trigger(AnimationStates::Dancing, Utilities::DANCE_ANIMATION_NAME, 0.5f, instantAct);
}

void EnemyTroopAnimator::TriggerAnimation(const std::string& animationName, float maxOffset) {
    // Needed here as well as in Start, because a trigger may arrive before the first frame.
    TakeAnimator();
    if (eng::Animator* a = selfAnimator.get()) {
        const float offset =
            maxOffset > 0.0f ? eng::Random::Cosmetic().Range(0.0f, maxOffset) : 0.0f;
        a->CrossFade(animationName, 0.15f, -1, offset);
    }
}
