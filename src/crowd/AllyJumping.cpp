/*
 * Drives a soldier's height during a jump. Jump resets the clock and raises the flags, then Update
 * computes the height from the elapsed time until landing clears them again.
 */
#include "crowd/AllyJumping.h"

#include "battle/CharacterAnimator.h"
#include "crowd/AllyStatus.h"
#include "game/Utilities.h"
#include "platform/core/Time.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(AllyJumping, allyStatus, selfAnimator, isJumping, jumpingTime,
                       startJumpingSpeed)

namespace {
constexpr float kLandingHeight = 0.1f;
constexpr float kShortestFlight = 0.6f;
}  // namespace

void AllyJumping::Start() {
    FindParts();
}

// Called from Start and again from Jump, so a jump works even before Start has run; references
// already set are kept.
void AllyJumping::FindParts() {
    if (!allyStatus) {
        allyStatus = GetComponent<AllyStatus>();
    }
    if (!selfAnimator) {
        selfAnimator = GetComponent<CharacterAnimator>();
    }
}

void AllyJumping::Jump() {
    FindParts();
    isJumping = true;
    jumpingTime = 0.0f;
    if (allyStatus) {
        allyStatus->invulnerable = true;
        allyStatus->jumping = true;
    }
    if (selfAnimator) {
        selfAnimator->OnFlipTrigger(false);
    }
}

void AllyJumping::Update() {
    if (!isJumping) {
        return;
    }
    jumpingTime += eng::Time::deltaTime();
    const float t = jumpingTime;
    float y = -0.5f * Utilities::JUMPTING_GRAVITY_MAGNITUDE * t * t + t * startJumpingSpeed;
    // The time test keeps take-off from counting as landing: at 52 units/s the height after 0.001
    // s is only about 0.05.
    if (y < kLandingHeight && t > kShortestFlight) {
        isJumping = false;
        if (allyStatus) {
            allyStatus->invulnerable = false;
            allyStatus->jumping = false;
        }
        if (selfAnimator) {
            selfAnimator->OnIdleTrigger(false);
        }
        y = 0.0f;
    }
    // Replaces y alone; AlliesMovement changes x and z, so the two motions combine.
    const eng::Vec3 p = transform().position();
    transform().SetPosition({p.x, y, p.z});
}
