#pragma once
// EnemyTroopAnimator: ordinary enemies (castle defenders, track gunmen). Plain
// state names; no run-new-style, flip or run-and-shoot moves. Takes the
// animator of the soldier root's child 0 and goes idle on its first frame.

#include "battle/CharacterAnimator.h"

class EnemyTroopAnimator : public CharacterAnimator {
    ENG_COMPONENT(EnemyTroopAnimator)

  public:
    void Start() override;
    void UpdateGun() override;
    void OnDanceTrigger(bool instantAct) override;
    void OnIdleTrigger(bool instantAct) override;
    void OnRunTrigger(bool instantAct) override;
    void OnShoot1Trigger(bool instantAct) override;
    void OnShoot2Trigger(bool instantAct) override;
    // Cross-fades to `animationName` over 0.15 of the current state, starting
    // at a normalised time drawn from [0, maxOffset] (cosmetic stream).
    void TriggerAnimation(const std::string& animationName, float maxOffset) override;

  private:
    // Plays `name` unless `state` already holds; the offset is 0 with instantAct.
    void Trigger(AnimationStates state, const char* name, float maxOffset, bool instantAct);
    void TakeAnimator();
};
