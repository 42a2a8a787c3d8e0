#pragma once
// AllyFightingHandler: the crowd's side of the track's gun fights, on the
// crowd's object (next to its AlliesController). OnGunFightDetected takes the
// soldier out of the crowd (its standard collider off, KillAnAlly) and runs it
// to 10 units in front of the gunman; on arrival the oldest announced pair
// faces off and shoots, and 1 s later both die ("Death", a light vibration).
// Pairs are served in the order they were announced, whichever run ends first.

#include <deque>

#include "platform/core/Engine.h"

class AlliesController;

class AllyFightingHandler : public eng::Component {
    ENG_COMPONENT(AllyFightingHandler)

  public:
    eng::Ref<AlliesController> alliesController;
    std::deque<eng::Ref<eng::Transform>> triggeredAllies;
    std::deque<eng::Ref<eng::Transform>> triggeredEnemies;

    void Start() override;
    void OnGunFightDetected(eng::Transform& opponent, eng::Transform& triggeredAlly);
    void PlayFightingAnimation();
    eng::Routine Die(eng::Ref<eng::Transform> ally, eng::Ref<eng::Transform> enemy);
};
