/*
 * The cycle runs down, squash, up and down again, each step started by the end of the one before.
 * The fall speeds up (InCubic) and the rise slows down (OutCubic), and initOnAir needs the ball
 * placed at the top.
 */
#include "crowd/Obstacle2_MobileSphere.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle2_MobileSphere, initOnAir)

namespace {
constexpr float kSquashTime = Utilities::OBS2_MOBILE_SPHERE_JUMPING_TIME * 0.25f;
}

void Obstacle2_MobileSphere::Start() {
    initOnAir ? MoveDown() : MoveUp();
}

void Obstacle2_MobileSphere::MoveDown() {
    Steps::MoveBy(*this, 1, -Utilities::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT,
                  {Utilities::OBS2_MOBILE_SPHERE_JUMPING_TIME, Ease::InCubic},
                  [this] { Shrink(); });
}

void Obstacle2_MobileSphere::Shrink() {
    Steps::ScaleTo(*this,
                   {Utilities::OBS2_MOBILE_SPHERE_SHRINKING_X_SCALE,
                    Utilities::OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE, 1.0f},
                   {kSquashTime}, [this] {
                       // Both tweens start together, one on scale and one on position. Only MoveUp
                       // carries the cycle on; a callback on StretchOut as well would start a
                       // second chain.
                       StretchOut();
                       MoveUp();
                   });
}

void Obstacle2_MobileSphere::StretchOut() {
    Steps::ScaleTo(*this, eng::Vec3(1.0f), {kSquashTime});
}

void Obstacle2_MobileSphere::MoveUp() {
    Steps::MoveBy(*this, 1, Utilities::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT,
                  {Utilities::OBS2_MOBILE_SPHERE_JUMPING_TIME, Ease::OutCubic},
                  [this] { MoveDown(); });
}
