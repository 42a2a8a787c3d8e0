#pragma once
// Obstacle13_SpikePit: a pit of spikes that slides 7.5 to the left and back.

#include "platform/core/Engine.h"

class Obstacle13_SpikePit : public eng::Component {
    ENG_COMPONENT(Obstacle13_SpikePit)

  public:
    float movingTime = 1.6f;

    void Start() override;
    void SlideLeft();
    void SlideRight();
};
