#pragma once
// CharacterAnimator: the base of the soldier, hero, enemy and boss animators.
// The game calls trigger operations; each animator maps them to state names,
// ignores a trigger for the state it is already in, and cross-fades with a
// small random start offset unless instantAct asks for lockstep.

#include <string>

#include "battle/AnimationStates.h"
#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"

class CharacterAnimator : public eng::Component {
  public:
    // The animation controller on the soldier root's child 0; found at Start.
    eng::Ref<eng::Animator> selfAnimator;
    AnimationStates currentState = AnimationStates::None;

    virtual void UpdateGun() = 0;
    virtual void OnDanceTrigger(bool instantAct) = 0;
    virtual void OnIdleTrigger(bool instantAct) = 0;
    virtual void OnRunTrigger(bool instantAct) = 0;
    virtual void OnShoot1Trigger(bool instantAct) = 0;
    virtual void OnShoot2Trigger(bool instantAct) = 0;
    virtual void TriggerAnimation(const std::string& animationName, float maxOffset) = 0;
    virtual void OnFlipTrigger(bool /*instantAct*/) {}
    virtual void OnRunNewStyleTrigger(bool /*instantAct*/) {}
    virtual void OnRunAndShootStraightTrigger(bool /*instantAct*/) {}
};
