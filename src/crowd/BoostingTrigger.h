#pragma once
// BoostingTrigger: a speed pad; every crowd member that enters starts (or
// restarts) the crowd's boost.

#include "platform/core/Engine.h"

class BoostingTrigger : public eng::Component {
    ENG_COMPONENT(BoostingTrigger)

  public:
    eng::Ref<eng::GameObject> grapFX;

    void OnTriggerEnter(eng::Collider& other) override;
};
