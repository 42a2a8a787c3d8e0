#pragma once
// BoostingTrigger: a speed pad. Every crowd member whose standard collider
// enters it starts the crowd's boost again (no once-only flag: the boost runs
// BOOSTING_DURATION from the last member's entry), with the "Boost" sound,
// the pick-up effect `grapFX` shown and the first child of the pad's parent
// (the pad's glow) hidden. Soldiers that are not crowd members (the
// collider's grandparent has no AlliesMovement) do nothing.

#include "platform/core/Engine.h"

class BoostingTrigger : public eng::Component {
    ENG_COMPONENT(BoostingTrigger)

  public:
    eng::Ref<eng::GameObject> grapFX;

    void OnTriggerEnter(eng::Collider& other) override;
};
