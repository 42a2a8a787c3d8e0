#pragma once
// Obstacle15_SpikeBarrier_Spin: a spiked bar that turns half a turn about z one way,
// settles back 2.5 degrees, turns half a turn the other way and settles again.

#include "platform/core/Engine.h"

class Obstacle15_SpikeBarrier_Spin : public eng::Component {
    ENG_COMPONENT(Obstacle15_SpikeBarrier_Spin)

  public:
    void Start() override;
    void RotateAntiClockwise();
    void OffsetRotateClockwise();
    void RotateClockwise();
    void OffsetRotateAntiClockwise();
};
