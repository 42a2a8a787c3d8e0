/*
 * Two legs of equal and opposite length start each other through the step's end callback, so the
 * object returns to its starting x. Range, time and stall are read afresh for each leg.
 */
#include "crowd/Obstacle_XMovement.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle_XMovement, moving, movingRange, movingTime, stallTime)

void Obstacle_XMovement::Start() {
    if (moving) {
        SlideLeft();
    }
}

void Obstacle_XMovement::SlideLeft() {
    Steps::MoveBy(*this, 0, -movingRange, {movingTime, Ease::InOutCubic, stallTime},
                  [this] { SlideRight(); });
}

void Obstacle_XMovement::SlideRight() {
    Steps::MoveBy(*this, 0, movingRange, {movingTime, Ease::InOutCubic, stallTime},
                  [this] { SlideLeft(); });
}
