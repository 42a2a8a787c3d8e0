/*
 * Holds the trigger path for animators: PlayState drops repeats and calls the virtual
 * TriggerAnimation, and CrossFadeTo gives that method a ready body. ModelAnimator caches its find
 * in selfAnimator; a failed search is repeated at the next call.
 */
#include "battle/CharacterAnimator.h"

#include "crowd/AllyStatus.h"
#include "platform/core/Random.h"

eng::Animator* CharacterAnimator::ModelAnimator() {
    if (eng::Animator* anim = selfAnimator.get()) {
        return anim;
    }
    if (transform().childCount() > 0) {
        selfAnimator = transform().children()[0]->gameObject().GetComponent<eng::Animator>();
    }
    return selfAnimator.get();
}

void CharacterAnimator::CrossFadeTo(const std::string& animationName, float maxOffset) {
    eng::Animator* anim = ModelAnimator();
    if (!anim) {
        return;
    }
    // With a zero maximum no number is drawn, so lockstep starts leave the cosmetic stream where
    // it was.
    const float offset = maxOffset > 0.0f ? eng::Random::Cosmetic().Range(0.0f, maxOffset) : 0.0f;
    anim->CrossFade(animationName, kTransition, -1, offset);
}

bool CharacterAnimator::PlayState(AnimationStates state, const std::string& animationName,
                                  float maxOffset, bool instantAct) {
    if (currentState == state) {
        return false;
    }
    TriggerAnimation(animationName, instantAct ? 0.0f : maxOffset);
    currentState = state;
    return true;
}

bool CharacterAnimator::InTheAir(eng::Ref<AllyStatus>& status) const {
    if (!status) {
        // The caller owns this cache. A character without AllyStatus counts as grounded.
        status = GetComponent<AllyStatus>();
    }
    const AllyStatus* s = status.get();
    return s && s->jumping;
}
