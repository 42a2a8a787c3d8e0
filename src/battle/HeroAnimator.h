#pragma once
// HeroAnimator: the hero, whose state names carry its gun's prefix (Rifle_ or
// AUG_, chosen by UpdateGun from HeroEquipment on the same root). Idle, run
// and the new-style run are ignored while the hero is in the air. The hero has
// no second shooting animation: OnShoot2Trigger logs and does nothing.

#include <string>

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

    // "Rifle_" or "AUG_".
    static const char* PrefixName(HeroAnimationPrefix prefix);

  private:
    std::string Prefixed(const char* name) const;
};
