#pragma once
// AllyTroopAnimator: the crowd's ordinary soldiers. Plain state names ("Idle",
// "Run", "Run_New_Style", "Shoot1", "Shoot2", "Dance", "Flip"); idle and the
// two runs are ignored while the soldier is in the air (AllyStatus::jumping),
// so a jumping soldier keeps its jump pose. Its first frame plays idle.

#include "battle/CharacterAnimator.h"

class AllyStatus;

class AllyTroopAnimator : public CharacterAnimator {
    ENG_COMPONENT(AllyTroopAnimator)

  public:
    eng::Ref<AllyStatus> allyStatus;

    void Start() override;
    void UpdateGun() override;
    void OnDanceTrigger(bool instantAct) override;
    void OnIdleTrigger(bool instantAct) override;
    void OnRunTrigger(bool instantAct) override;
    void OnShoot1Trigger(bool instantAct) override;
    void OnShoot2Trigger(bool instantAct) override;
    void TriggerAnimation(const std::string& animationName, float maxOffset) override;
    void OnFlipTrigger(bool instantAct) override;
    void OnRunNewStyleTrigger(bool instantAct) override;
    void OnRunAndShootStraightTrigger(bool instantAct) override;
};
