#pragma once
// Obstacle9_Axe: a pendulum axe that swings between the absolute angles
// (0, 0, 240) and (0, 0, 120); its handle points along +y from the pivot, so
// it hangs straight down at z = 180.

#include "platform/core/Engine.h"

class Obstacle9_Axe : public eng::Component {
    ENG_COMPONENT(Obstacle9_Axe)

  public:
    void Start() override;
    void SlideRight();
    void SlideLeft();
};
