#pragma once
// Obstacle5_Saw_GoAround: marks a saw whose round trip is not scripted: its
// motion comes from the Animator on the same object (the "SawGoAround"
// controller, one lap in OBS5_SAW_GO_AROUND_TIME).

#include "platform/core/Engine.h"

class Obstacle5_Saw_GoAround : public eng::Component {
    ENG_COMPONENT(Obstacle5_Saw_GoAround)
};
