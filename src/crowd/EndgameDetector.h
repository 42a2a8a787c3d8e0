#pragma once
// EndgameDetector: the two end-of-track triggers (pre-battle and battle) that
// hand the crowd over to the end-of-level controller. Each fires once.

#include "platform/core/Engine.h"

class EndgameDetector : public eng::Component {
    ENG_COMPONENT(EndgameDetector)

  public:
    bool prebattleTrigger = false;
    eng::Ref<eng::GameObject> allyCrowdAnchor;

    void OnTriggerEnter(eng::Collider& other) override;
};
