#pragma once
// Obstacle11_SpikeWall_Stab: a spiked wall beside the track that pulls back
// `movementRange` along -x and stabs back out. A right-hand wall
// (`leftSide` false) negates its range after the first pull, so it works
// mirrored: it travels 2.7 to -x twice, then swings between 2.7 and 5.4 to -x
// of where it was placed.

#include "platform/core/Engine.h"

class Obstacle11_SpikeWall_Stab : public eng::Component {
    ENG_COMPONENT(Obstacle11_SpikeWall_Stab)

  public:
    bool leftSide = true;
    float movementRange = 2.7f;

    void Start() override;
    void Shrink();
    void Stab();
};
