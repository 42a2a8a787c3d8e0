/*
 * Two scale steps alternate through their end callbacks. Both targets are absolute, so the sizes
 * do not drift from cycle to cycle, and the object's own scale only sets where the first swell
 * starts.
 */
#include "crowd/Obstacle3_ImmobileSphere.h"

#include "crowd/ObstacleSteps.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"

using eng::Ease;
using Steps = ObstacleSteps;

ENG_REGISTER_COMPONENT(Obstacle3_ImmobileSphere)

void Obstacle3_ImmobileSphere::Start() {
    ScaleBig();
}

void Obstacle3_ImmobileSphere::ScaleBig() {
    Steps::ScaleTo(*this, eng::Vec3(1.5f),
                   {Utilities::OBS3_IMMOBILE_SPHERE_SCALING_TIME, Ease::InOutElastic},
                   [this] { ScaleSmall(); });
}

void Obstacle3_ImmobileSphere::ScaleSmall() {
    Steps::ScaleTo(*this, eng::Vec3(0.6f),
                   {Utilities::OBS3_IMMOBILE_SPHERE_SCALING_TIME, Ease::InOutElastic},
                   [this] { ScaleBig(); });
}
