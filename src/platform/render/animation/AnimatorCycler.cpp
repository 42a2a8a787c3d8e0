/*
 * Steps an animator through a list of state names on a timer. Start plays the current entry;
 * Update adds up frame time, advances the index with wrap-around and plays the next.
 */
#include "platform/render/animation/AnimatorCycler.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/animation/Animator.h"

namespace eng {

void AnimatorCycler::Start() {
    PlayCurrent();
}

void AnimatorCycler::Update() {
    if (states.empty()) {
        return;
    }
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= interval) {
        // Drops the overshoot: with an interval of 2, reaching 2.3 restarts from 0, not 0.3. One
        // update advances at most one state.
        elapsed_ = 0.0f;
        index_ = (index_ + 1) % states.size();
        PlayCurrent();
    }
}

void AnimatorCycler::PlayCurrent() {
    // Start calls this unchecked, and indexing an empty list would be out of range.
    if (states.empty()) {
        return;
    }
    // The soldier prefabs keep their animator on the model (child 0).
    Animator* animator = GetComponentInChildren<Animator>();
    if (!animator) {
        Log::Warn("AnimatorCycler on '{}' finds no Animator", name());
        return;
    }
    animator->CrossFade(states[index_], transition);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::AnimatorCycler, states, interval, transition)
