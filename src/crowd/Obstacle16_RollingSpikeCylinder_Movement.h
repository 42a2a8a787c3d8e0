#pragma once
// Obstacle16_RollingSpikeCylinder_Movement: a spiked roller that runs `zRange` toward the
// crowd (-z), sinks `yRange`, runs back and rises again, every leg in
// `phaseTime` after `stallTime`.

#include "platform/core/Engine.h"

class Obstacle16_RollingSpikeCylinder_Movement : public eng::Component {
    ENG_COMPONENT(Obstacle16_RollingSpikeCylinder_Movement)

  public:
    float yRange = 3.0f;
    float zRange = 10.0f;
    float phaseTime = 1.4f;
    float stallTime = 0.4f;

    void Start() override;
    void MoveForward();
    void MoveDown();
    void MoveBackward();
    void MoveUp();
};
