#pragma once
// Obstacle15_SpikeBarrier_Open: a spiked barrier that a trap button opens.
// Each ChangeTrapStatus turns it 82.5 degrees about z (clockwise, -z, when
// `startRotateCloclwise`) and settles it 2.5 back: 80 degrees per opening,
// so a second opening turns it 80 more.

#include "crowd/Obstacle_Trigger_Interface.h"

class Obstacle15_SpikeBarrier_Open : public Obstacle_Trigger_Interface {
    ENG_COMPONENT(Obstacle15_SpikeBarrier_Open)

  public:
    bool startRotateCloclwise = false;

    void ChangeTrapStatus() override;
    void RotateClockwise();
    void OffsetRotateAntiClockwise();
    void RotateAntiClockwise();
    void OffsetRotateClockwise();
};
