/*
 * One call runs three chained steps and then stops, leaving the saw at its old height but 11
 * further along -x.
 */
#include "crowd/Obstacle5_Saw_ManualTrigger.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle5_Saw_ManualTrigger)

namespace {
constexpr float kRise = 2.5f;
constexpr float kSlide = 11.0f;
constexpr float kRiseTime = Utilities::OBS5_SAW_MANUAL_MOVING_PHASE_TIME * 0.5f;
}  // namespace

void Obstacle5_Saw_ManualTrigger::ChangeTrapStatus() {
    MoveUp();
}

void Obstacle5_Saw_ManualTrigger::MoveUp() {
    Steps::MoveBy(*this, 1, kRise, {kRiseTime}, [this] { Slide(); });
}

void Obstacle5_Saw_ManualTrigger::Slide() {
    Steps::MoveBy(*this, 0, -kSlide, {Utilities::OBS5_SAW_MANUAL_MOVING_PHASE_TIME},
                  [this] { MoveDown(); });
}

void Obstacle5_Saw_ManualTrigger::MoveDown() {
    // No next step is passed, which ends the run; the rise and fall take half a phase each, so the
    // whole run lasts two phases.
    Steps::MoveBy(*this, 1, -kRise, {kRiseTime});
}
