/*
 * Swings a bar back and forth without end through a ring of four relative turns, each started by
 * the completion of the one before. Start enters the ring at the anticlockwise swing.
 */
#include "crowd/Obstacle15_SpikeBarrier_Spin.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle15_SpikeBarrier_Spin)

namespace {
// Larger than the half turn by exactly kSettle: 182.5 - 2.5 = 180. The other direction gives -180,
// so a full ring ends at the starting angle. Changing one constant alone shifts the resting
// angles.
constexpr float kTurn = 182.5f;
constexpr float kSettle = 2.5f;
const Steps::Timing kTurnTiming{Utilities::OBS15_SPIKEBARRIER_MOVING_TIME, Ease::InSine,
                                Utilities::OBS15_SPIKEBARRIER_STALL_TIME};
// The settling turn takes a sixth of the swing's time.
const Steps::Timing kSettleTiming{Utilities::OBS15_SPIKEBARRIER_MOVING_TIME / 6.0f, Ease::OutCubic};
}  // namespace

void Obstacle15_SpikeBarrier_Spin::Start() {
    RotateAntiClockwise();
}

void Obstacle15_SpikeBarrier_Spin::RotateAntiClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, kTurn}, true, eng::RotateMode::FastBeyond360, kTurnTiming,
                    [this] { OffsetRotateClockwise(); });
}

void Obstacle15_SpikeBarrier_Spin::OffsetRotateClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, -kSettle}, true, eng::RotateMode::Fast, kSettleTiming,
                    [this] { RotateClockwise(); });
}

void Obstacle15_SpikeBarrier_Spin::RotateClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, -kTurn}, true, eng::RotateMode::FastBeyond360, kTurnTiming,
                    [this] { OffsetRotateAntiClockwise(); });
}

void Obstacle15_SpikeBarrier_Spin::OffsetRotateAntiClockwise() {
    Steps::RotateTo(*this, {0.0f, 0.0f, kSettle}, true, eng::RotateMode::Fast, kSettleTiming,
                    [this] { RotateAntiClockwise(); });
}
