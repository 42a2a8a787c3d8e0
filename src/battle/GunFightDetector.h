#pragma once
// GunFightDetector: on a trigger child of an enemy gunman standing on the
// track. The first crowd collider that enters starts the detector's end (1 s
// later "Death" plays and the detector's own object goes; the gunman stays,
// its death comes from the crowd side). The first crowd member's standard
// collider ("NeutralStandardCollider", its parent in the crowd's member list)
// that enters while `ready` starts the one fight of this detector: the crowd's
// AllyFightingHandler takes that soldier, and the gunman steps 3 units toward
// the crowd and idles.

#include "platform/core/Engine.h"

class AlliesController;
class AllyFightingHandler;

class GunFightDetector : public eng::Component {
    ENG_COMPONENT(GunFightDetector)

  public:
    eng::Ref<AlliesController> alliesController;
    eng::Ref<AllyFightingHandler> gunFightHandler;
    bool ready = true;

    void OnTriggerEnter(eng::Collider& other) override;
    eng::Routine Die();

  private:
    bool dying_ = false;
};
