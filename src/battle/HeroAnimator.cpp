/*
 * Translates the hero's gameplay triggers into animation states named for the gun in hand. A
 * trigger method joins the prefix to a base name in Prefixed and hands the result, with its state
 * value, to the base class's PlayState. currentPrefix is the shared state: UpdateGun sets it from
 * the equipped gun, and later triggers read it. After a gun change UpdateGun therefore has to run
 * before the next trigger, or that trigger still builds a name for the old gun.
 */
#include "battle/HeroAnimator.h"

#include "battle/HeroEquipment.h"
#include "crowd/AllyStatus.h"
#include "game/Utilities.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(HeroAnimator, allyStatus, currentGun, currentPrefix)

const char* HeroAnimator::PrefixName(HeroAnimationPrefix prefix) {
    return prefix == HeroAnimationPrefix::AUG_ ? "AUG_" : "Rifle_";
}

std::string HeroAnimator::Prefixed(const char* name) const {
    return std::string(PrefixName(currentPrefix)) + name;
}

void HeroAnimator::Start() {
    ModelAnimator();
    if (!allyStatus) {
        allyStatus = GetComponent<AllyStatus>();
    }
}

// Does not rely on Start having run: the allyStatus lookup is repeated here because OnIdleTrigger
// below needs it for its air check.
void HeroAnimator::UpdateGun() {
    ModelAnimator();
    if (!allyStatus) {
        allyStatus = GetComponent<AllyStatus>();
    }
    // A root without HeroEquipment keeps the gun already stored in currentGun, and the prefix is
    // derived from that.
    if (const HeroEquipment* equipment = GetComponent<HeroEquipment>()) {
        currentGun = equipment->currentGun;
    }
    currentPrefix =
        currentGun == HeroGuns::AUG ? HeroAnimationPrefix::AUG_ : HeroAnimationPrefix::Rifle_;
    // Replays idle so the pose matches the new prefix at once. In the air this does nothing, and
    // the new prefix first shows with the next trigger that plays.
    OnIdleTrigger(true);
}

void HeroAnimator::OnIdleTrigger(bool instantAct) {
    if (!InTheAir(allyStatus)) {
        PlayState(AnimationStates::Idle, Prefixed(Utilities::IDLE_ANIMATION_NAME), 0.0f,
                  instantAct);
    }
}

void HeroAnimator::OnRunTrigger(bool instantAct) {
    if (!InTheAir(allyStatus)) {
        PlayState(AnimationStates::Running_Straight, Prefixed(Utilities::RUN_ANIMATION_NAME), 0.0f,
                  instantAct);
    }
}

void HeroAnimator::OnRunNewStyleTrigger(bool instantAct) {
    // Sent every running frame: settle the common case before building a name.
    if (currentState != AnimationStates::Running_New_Style && !InTheAir(allyStatus)) {
        PlayState(AnimationStates::Running_New_Style,
                  Prefixed(Utilities::RUN_NEW_STYLE_ANIMATION_NAME), 0.5f, instantAct);
    }
}

// No air check here, unlike idle and run, so a shot can interrupt a jump.
void HeroAnimator::OnShoot1Trigger(bool instantAct) {
    PlayState(AnimationStates::Shooting_1, Prefixed(Utilities::SHOOT1_ANIMATION_NAME), 0.0f,
              instantAct);
}

void HeroAnimator::OnShoot2Trigger(bool /*instantAct*/) {
    eng::Log::Error("HeroAnimator on '{}': the hero has no second shooting animation; ignored",
                    gameObject().name);
}

void HeroAnimator::OnDanceTrigger(bool instantAct) {
    PlayState(AnimationStates::Dancing, Prefixed(Utilities::DANCE_ANIMATION_NAME), 0.0f,
              instantAct);
}

void HeroAnimator::OnFlipTrigger(bool instantAct) {
    PlayState(AnimationStates::Flipping, Prefixed(Utilities::FLIP_ANIMATION_NAME), 0.0f,
              instantAct);
}

void HeroAnimator::ShowOffWeapon() {
    PlayState(AnimationStates::ShowingOff, Prefixed(Utilities::SHOW_OFF_ANIMATION_NAME), 0.0f,
              false);
}

void HeroAnimator::OnRunAndShootStraightTrigger(bool /*instantAct*/) {}

// The name is used as given, without a prefix, so the caller passes the full state name, such as
// one starting with "Rifle_".
void HeroAnimator::TriggerAnimation(const std::string& animationName, float maxOffset) {
    CrossFadeTo(animationName, maxOffset);
}
