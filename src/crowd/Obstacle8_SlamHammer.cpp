/*
 * Two opposite 45 degree turns alternate, each added to the angles read when it starts, so the
 * placed pose is the raised one.
 */
#include "crowd/Obstacle8_SlamHammer.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle8_SlamHammer)

void Obstacle8_SlamHammer::Start() {
    SlamDown();
}

void Obstacle8_SlamHammer::SlamDown() {
    Steps::RotateTo(*this, {0.0f, 0.0f, -45.0f}, true, eng::RotateMode::Fast,
                    {Utilities::OBS8_SLAMMING_TIME, Ease::OutBounce, Utilities::OBS8_STALL_TIME},
                    [this] { RaiseUp(); });
}

// Rises in OBS8_SLAMMING_TIME as well; OBS8_RAISING_TIME is not used.
void Obstacle8_SlamHammer::RaiseUp() {
    // If -45 reads back as 315, adding 45 gives 360, the same pose as 0, and Fast takes the short
    // way there.
    Steps::RotateTo(*this, {0.0f, 0.0f, 45.0f}, true, eng::RotateMode::Fast,
                    {Utilities::OBS8_SLAMMING_TIME, Ease::InCubic, 0.5f}, [this] { SlamDown(); });
}
