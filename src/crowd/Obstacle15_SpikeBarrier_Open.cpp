/*
 * Opens the barrier in two chained turns: a large swing that overshoots, then a small one back.
 * Nothing runs until ChangeTrapStatus is called, and the chain stops after the settling turn.
 */
#include "crowd/Obstacle15_SpikeBarrier_Open.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle15_SpikeBarrier_Open, startRotateCloclwise)

namespace {
constexpr float kTurn = 82.5f;
constexpr float kSettle = 2.5f;
// Both durations are shares of one constant: a third for the swing and 1/4.5 for the settling,
// which therefore takes two thirds as long as the swing.
const Steps::Timing kTurnTiming{Utilities::OBS15_SPIKEBARRIER_MOVING_TIME / 3.0f, Ease::InSine,
                                Utilities::OBS15_SPIKEBARRIER_STALL_TIME};
const Steps::Timing kSettleTiming{Utilities::OBS15_SPIKEBARRIER_MOVING_TIME / 4.5f, Ease::OutCubic};
}  // namespace

void Obstacle15_SpikeBarrier_Open::ChangeTrapStatus() {
    startRotateCloclwise ? RotateClockwise() : RotateAntiClockwise();
}

void Obstacle15_SpikeBarrier_Open::RotateClockwise() {
    // The angle is relative: -82.5 here and +2.5 in the follow-up leave the barrier at -80 from
    // where it stood.
    Steps::RotateTo(*this, {0.0f, 0.0f, -kTurn}, true, eng::RotateMode::FastBeyond360, kTurnTiming,
                    [this] { OffsetRotateAntiClockwise(); });
}

void Obstacle15_SpikeBarrier_Open::OffsetRotateAntiClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, kSettle}, true, eng::RotateMode::Fast, kSettleTiming);
}

void Obstacle15_SpikeBarrier_Open::RotateAntiClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, kTurn}, true, eng::RotateMode::FastBeyond360, kTurnTiming,
                    [this] { OffsetRotateClockwise(); });
}

void Obstacle15_SpikeBarrier_Open::OffsetRotateClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, -kSettle}, true, eng::RotateMode::Fast, kSettleTiming);
}
