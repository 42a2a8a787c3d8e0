/*
 * Cycles spikes through stab, shrink and stall, each stage starting the next. The two moves are
 * equal and opposite, so a lone cycle ends at the height where it began.
 */
#include "crowd/Obstacle12_StabbingSpikes_Stab.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle12_StabbingSpikes_Stab, stabbing)

namespace {
constexpr float kReach = 2.4f;
}

void Obstacle12_StabbingSpikes_Stab::Start() {
    if (stabbing) {
        Stab();
    }
}

// Starts a cycle whatever `stabbing` says; that flag matters only in Start.
void Obstacle12_StabbingSpikes_Stab::ChangeTrapStatus() {
    Stab();
}

void Obstacle12_StabbingSpikes_Stab::Stab() {
    Steps::MoveBy(*this, 1, kReach, {Utilities::OBS12_STABBING_TIME, Ease::OutBounce},
                  [this] { Shrink(); });
}

void Obstacle12_StabbingSpikes_Stab::Shrink() {
    // The stall is a timed routine: it ends, and the cycle with it, when the
    // spikes are switched off.
    Steps::MoveBy(*this, 1, -kReach, {Utilities::OBS12_SHRINKING_TIME, Ease::InOutSine}, [this] {
        // The move can finish while the spikes are switched off; no new stall is started then.
        if (isActiveAndEnabled()) {
            StartRoutine(StallThenStab());
        }
    });
}

eng::Routine Obstacle12_StabbingSpikes_Stab::StallThenStab() {
    co_await eng::Seconds(Utilities::OBS12_STALL_TIME);
    Stab();
}
