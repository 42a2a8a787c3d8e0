/*
 * Two swings alternate between absolute angles, 60 degrees either side of hanging straight down.
 * The first one starts from the placed angle, and Fast's short way between 240 and 120 passes
 * through 180.
 */
#include "crowd/Obstacle9_Axe.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle9_Axe)

namespace {
const Steps::Timing kSwing{Utilities::OBS9_AXE_SLIDE_TIME, Ease::InOutSine};
}

void Obstacle9_Axe::Start() {
    SlideRight();
}

void Obstacle9_Axe::SlideRight() {
    Steps::RotateTo(*this, {0.0f, 0.0f, 240.0f}, false, eng::RotateMode::Fast, kSwing,
                    [this] { SlideLeft(); });
}

void Obstacle9_Axe::SlideLeft() {
    Steps::RotateTo(*this, {0.0f, 0.0f, 120.0f}, false, eng::RotateMode::Fast, kSwing,
                    [this] { SlideRight(); });
}
