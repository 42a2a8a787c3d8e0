/*
 * Start picks one of two independent loops, and within it the two legs hand over to each other
 * through the step's end callback. Targets are relative to where the panel stands, so it must be
 * placed at the end its flag names.
 */
#include "crowd/Obstacle1_MovingPanel.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle1_MovingPanel, horizontalMove, verticalMovingTime, movingFromLeft,
                       movingFromTop)

namespace {
// Both horizontal legs share this fixed timing; the vertical legs build theirs on each call
// because verticalMovingTime is set per object.
const Steps::Timing kHorizontal{Utilities::OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME,
                                Ease::InOutCubic,
                                Utilities::OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME};
}

void Obstacle1_MovingPanel::Start() {
    if (horizontalMove) {
        // Only the flag of the chosen axis counts: with horizontalMove set, movingFromTop is not
        // read.
        movingFromLeft ? MoveFromLeft() : MoveFromRight();
    } else {
        movingFromTop ? MoveFromTop() : MoveFromBottom();
    }
}

void Obstacle1_MovingPanel::MoveFromLeft() {
    Steps::MoveBy(*this, 0, Utilities::OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE, kHorizontal,
                  [this] { MoveFromRight(); });
}

void Obstacle1_MovingPanel::MoveFromRight() {
    Steps::MoveBy(*this, 0, -Utilities::OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE, kHorizontal,
                  [this] { MoveFromLeft(); });
}

void Obstacle1_MovingPanel::MoveFromTop() {
    Steps::MoveBy(
        *this, 1, -Utilities::OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE,
        {verticalMovingTime, Ease::InOutCubic, Utilities::OBS1_MOVING_PANEL_VERTICAL_STALL_TIME},
        [this] { MoveFromBottom(); });
}

void Obstacle1_MovingPanel::MoveFromBottom() {
    Steps::MoveBy(
        *this, 1, Utilities::OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE,
        {verticalMovingTime, Ease::InOutCubic, Utilities::OBS1_MOVING_PANEL_VERTICAL_STALL_TIME},
        [this] { MoveFromTop(); });
}
