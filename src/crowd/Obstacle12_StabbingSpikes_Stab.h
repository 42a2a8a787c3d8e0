#pragma once
// Obstacle12_StabbingSpikes_Stab: floor spikes that stab 2.4 up, sink back and
// wait 1.5 s, for ever. With `stabbing` they cycle from the first frame;
// otherwise they wait for a trap button. Every ChangeTrapStatus starts one
// more cycle, overlapping a running one.

#include "crowd/Obstacle_Trigger_Interface.h"
#include "platform/routine/Routine.h"

class Obstacle12_StabbingSpikes_Stab : public Obstacle_Trigger_Interface {
    ENG_COMPONENT(Obstacle12_StabbingSpikes_Stab)

  public:
    bool stabbing = true;

    void Start() override;
    void ChangeTrapStatus() override;
    void Stab();
    void Shrink();

  private:
    eng::Routine StallThenStab();
};
