/*
 * Two legs start each other through the step's end callback, moving by equal and opposite amounts
 * so the saw returns to its starting x. With moving off, Start launches neither leg and the saw
 * stays where it was placed.
 */
#include "crowd/Obstacle5_Saw_Horizontal_Movement.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle5_Saw_Horizontal_Movement, moving, moveFromLeft, movementRange)

namespace {
const Steps::Timing kTiming{Utilities::OBS5_SAW_MOVING_TIME, Ease::InOutQuad,
                            Utilities::OBS5_SAW_STALL_TIME};
}

void Obstacle5_Saw_Horizontal_Movement::Start() {
    if (moving) {
        moveFromLeft ? MoveRight() : MoveLeft();
    }
}

void Obstacle5_Saw_Horizontal_Movement::MoveRight() {
    Steps::MoveBy(*this, 0, movementRange, kTiming, [this] { MoveLeft(); });
}

void Obstacle5_Saw_Horizontal_Movement::MoveLeft() {
    Steps::MoveBy(*this, 0, -movementRange, kTiming, [this] { MoveRight(); });
}
