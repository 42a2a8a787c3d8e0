#pragma once
// CharacterAnimator: the base of the soldier, hero, enemy and boss animators.
// The game calls trigger operations; each animator maps them to state names,
// ignores a trigger for the state it is already in, and cross-fades with a
// small random start offset unless instantAct asks for lockstep.
//
// Contract:
// - Sits on a soldier's root; the animation controller (eng::Animator) is on
//   the root's child 0, the model. It is taken at Start, or at the first
//   trigger that comes earlier.
// - currentState changes only through the triggers; it starts as None, so the
//   first trigger of every kind plays.
// - Cross-fades last 0.15 of the current state's length and start the new
//   state at a normalised time drawn from the cosmetic random stream in
//   [0, maxOffset] (0 when instantAct), on the first layer that has the state.

#include <string>

#include "battle/AnimationStates.h"
#include "platform/core/Engine.h"
#include "platform/render/animation/Animator.h"

class AllyStatus;

class CharacterAnimator : public eng::Component {
  public:
    static constexpr float kTransition = 0.15f;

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

  protected:
    // selfAnimator, looked up on the model (child 0) when not yet set; null
    // when the soldier has none.
    eng::Animator* ModelAnimator();
    // The cross-fade every animator's TriggerAnimation does.
    void CrossFadeTo(const std::string& animationName, float maxOffset);
    // One trigger: nothing when `state` is already current; else
    // TriggerAnimation(animationName, instantAct ? 0 : maxOffset) and `state`
    // becomes current. Returns whether it played.
    bool PlayState(AnimationStates state, const std::string& animationName, float maxOffset,
                   bool instantAct);
    // Whether the crowd soldier is in the air; `status` is taken from the
    // root when unset.
    bool InTheAir(eng::Ref<AllyStatus>& status) const;
};
