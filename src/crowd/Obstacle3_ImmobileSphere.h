#pragma once
// Obstacle3_ImmobileSphere: a ball that swells to 1.5 and shrinks to 0.6 on the spot.

#include "platform/core/Engine.h"

class Obstacle3_ImmobileSphere : public eng::Component {
    ENG_COMPONENT(Obstacle3_ImmobileSphere)

  public:
    void Start() override;
    void ScaleBig();
    void ScaleSmall();
};
