#pragma once
// BossAnimator: the boss, whose state names carry its gun's prefix
// (BossEquipment sets the gun). Every trigger starts in step (no random
// offset). A boss with a Bazooka or a Canon shoots with its second shooting
// animation: OnShoot1Trigger plays prefix + "Shoot2".

#include "battle/BossGuns.h"
#include "battle/CharacterAnimator.h"

class BossEquipment;

class BossAnimator : public CharacterAnimator {
    ENG_COMPONENT(BossAnimator)

  public:
    BossGuns currentGun = BossGuns::Dual_Pistol;
    BossAnimationPrefix currentPrefix = BossAnimationPrefix::Dual_Pistol_;

    void Start() override;
    // Takes the gun of the BossEquipment on the same object and goes idle at once.
    void UpdateGun() override;
    void OnDanceTrigger(bool instantAct) override;
    void OnIdleTrigger(bool instantAct) override;
    void OnRunTrigger(bool instantAct) override;
    void OnShoot1Trigger(bool instantAct) override;
    void OnShoot2Trigger(bool instantAct) override;
    void TriggerAnimation(const std::string& animationName, float maxOffset) override;

  private:
    void Trigger(AnimationStates state, const char* name);
    void TakeAnimator();
};
