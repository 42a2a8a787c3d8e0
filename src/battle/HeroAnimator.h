#pragma once
// HeroAnimator: the hero, whose state names carry its gun's prefix.

#include "battle/CharacterAnimator.h"
#include "battle/HeroGuns.h"

class AllyStatus;

class HeroAnimator : public CharacterAnimator {
    ENG_COMPONENT(HeroAnimator)

  public:
    eng::Ref<AllyStatus> allyStatus;
    HeroGuns currentGun = HeroGuns::AK47;
    HeroAnimationPrefix currentPrefix = HeroAnimationPrefix::Rifle_;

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
    void ShowOffWeapon();
};
