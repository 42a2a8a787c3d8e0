/*
 * Slides the pit between two positions without end, each slide starting the opposite one when it
 * completes.
 */
#include "crowd/Obstacle13_SpikePit.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle13_SpikePit, movingTime)

void Obstacle13_SpikePit::Start() {
    SlideLeft();
}

void Obstacle13_SpikePit::SlideLeft() {
    // Both slides use the same range with opposite signs, so the pit does not drift. movingTime is
    // read afresh for each slide.
    Steps::MoveBy(*this, 0, -Utilities::OBS13_SPIKEPIT_MOVEMENT_RANGE,
                  {movingTime, Ease::InOutSine, Utilities::OBS13_SPIKEPIT_STALL_TIME},
                  [this] { SlideRight(); });
}

void Obstacle13_SpikePit::SlideRight() {
    Steps::MoveBy(*this, 0, Utilities::OBS13_SPIKEPIT_MOVEMENT_RANGE,
                  {movingTime, Ease::InOutSine, Utilities::OBS13_SPIKEPIT_STALL_TIME},
                  [this] { SlideLeft(); });
}
