#pragma once
// EndgameDetector: one of the two end-of-track triggers. The first soldier's
// standard collider that enters it switches its collider off (it fires once)
// and hands the crowd over to EndgameController: the pre-battle trigger
// (`prebattleTrigger`) calls OnPreBattle, the battle trigger calls
// OnBattleStart with `allyCrowdAnchor`, where the battle deploys the crowd
// (this trigger's own transform when the anchor is missing, logged).

#include "platform/core/Engine.h"

class EndgameDetector : public eng::Component {
    ENG_COMPONENT(EndgameDetector)

  public:
    bool prebattleTrigger = false;
    eng::Ref<eng::GameObject> allyCrowdAnchor;

    void OnTriggerEnter(eng::Collider& other) override;
};
