/*
 * Runs an endless pull and stab cycle in which each move starts the other on completion.
 */
#include "crowd/Obstacle11_SpikeWall_Stab.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle11_SpikeWall_Stab, leftSide, movementRange)

void Obstacle11_SpikeWall_Stab::Start() {
    Shrink();
    // Shrink has already been given -2.7 here. After the flip Stab adds -2.7, reaching -5.4, and
    // the next Shrink adds 2.7, returning to -2.7.
    if (!leftSide) {
        movementRange = -movementRange;
    }
}

void Obstacle11_SpikeWall_Stab::Shrink() {
    Steps::MoveBy(*this, 0, -movementRange, {Utilities::OBS11_SHRINKING_TIME, Ease::OutCirc},
                  [this] { Stab(); });
}

void Obstacle11_SpikeWall_Stab::Stab() {
    Steps::MoveBy(*this, 0, movementRange,
                  {Utilities::OBS11_STABBING_TIME, Ease::OutBounce, Utilities::OBS11_STALL_TIME},
                  [this] { Shrink(); });
}
