/*
 * Two steps alternate on the x scale alone, leaving y and z as they are. The targets are absolute,
 * so the length does not drift, and each step waits the stall time first, including the first one
 * after Start.
 */
#include "crowd/Obstacle4_Springs_Bounce.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle4_Springs_Bounce)

void Obstacle4_Springs_Bounce::Start() {
    Bounce();
}

void Obstacle4_Springs_Bounce::Bounce() {
    Steps::ScaleAxisTo(*this, 0, 1.5f,
                       {Utilities::OBS4_SPRINGS_BOUNCING_TIME, Ease::OutElastic,
                        Utilities::OBS4_SPRINGS_STALL_TIME},
                       [this] { Shrink(); });
}

void Obstacle4_Springs_Bounce::Shrink() {
    Steps::ScaleAxisTo(*this, 0, 0.5f,
                       {Utilities::OBS4_SPRINGS_SHRINKING_TIME, Ease::OutCubic,
                        Utilities::OBS4_SPRINGS_STALL_TIME},
                       [this] { Bounce(); });
}
