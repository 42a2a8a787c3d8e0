/*
 * Moves the roller around a rectangle in the y-z plane, one leg at a time, each leg starting the
 * next on completion. The legs cancel in pairs, so a full round ends where it began.
 */
#include "crowd/Obstacle16_RollingSpikeCylinder_Movement.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle16_RollingSpikeCylinder_Movement, yRange, zRange, phaseTime,
                       stallTime)

void Obstacle16_RollingSpikeCylinder_Movement::Start() {
    MoveForward();
}

void Obstacle16_RollingSpikeCylinder_Movement::MoveForward() {
    // Ranges are read when a leg starts. If zRange went from 10 to 8 before MoveBackward, the
    // round would end at -2 in z.
    Steps::MoveBy(*this, 2, -zRange, {phaseTime, Ease::InOutSine, stallTime},
                  [this] { MoveDown(); });
}

void Obstacle16_RollingSpikeCylinder_Movement::MoveDown() {
    Steps::MoveBy(*this, 1, -yRange, {phaseTime, Ease::InOutSine, stallTime},
                  [this] { MoveBackward(); });
}

void Obstacle16_RollingSpikeCylinder_Movement::MoveBackward() {
    Steps::MoveBy(*this, 2, zRange, {phaseTime, Ease::InOutSine, stallTime}, [this] { MoveUp(); });
}

void Obstacle16_RollingSpikeCylinder_Movement::MoveUp() {
    Steps::MoveBy(*this, 1, yRange, {phaseTime, Ease::InOutSine, stallTime},
                  [this] { MoveForward(); });
}
