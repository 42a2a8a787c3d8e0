/*
 * Two slides start each other through the step's end callback, so the box keeps going between its
 * starting x and one range to the left. Both legs share the moving time, and each waits the stall
 * time before it moves.
 */
#include "crowd/Obstacle1_MovingLongBox.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle1_MovingLongBox, moving, movingTime)

void Obstacle1_MovingLongBox::Start() {
    if (moving) {
        SlideLeft();
    }
}

void Obstacle1_MovingLongBox::SlideLeft() {
    Steps::MoveBy(*this, 0, -Utilities::OBS1_LONG_BOX_MOVEMENT_RANGE,
                  {movingTime, Ease::InOutSine, Utilities::OBS1_LONG_BOX_STALL_TIME},
                  [this] { SlideRight(); });
}

void Obstacle1_MovingLongBox::SlideRight() {
    Steps::MoveBy(*this, 0, Utilities::OBS1_LONG_BOX_MOVEMENT_RANGE,
                  {movingTime, Ease::InOutSine, Utilities::OBS1_LONG_BOX_STALL_TIME},
                  [this] { SlideLeft(); });
}
