#pragma once
// BonusFinalTrigger: the trigger volume at the end of a bonus map's track.
// The first collider tagged "NeutralStandardCollider" (a crowd soldier) to
// enter it switches its box collider off (it fires once) and calls
// EndgameController.OnPreBattle, which on a bonus map deploys the crowd for
// the final bonus (FinalBonusCtr.DeployAlly).

#include "platform/core/Engine.h"

class BonusFinalTrigger : public eng::Component {
    ENG_COMPONENT(BonusFinalTrigger)

  public:
    void OnTriggerEnter(eng::Collider& other) override;

    bool Fired() const { return fired_; }

  private:
    bool fired_ = false;
};
