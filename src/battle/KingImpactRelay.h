#pragma once
// KingImpactRelay: on the king's moving body (the object with its Rigidbody
// and trigger). Physics reports the body's contacts to the body's own object;
// this hands every trigger contact to the KingDeathFX on an ancestor.

#include "platform/core/Engine.h"

class KingImpactRelay : public eng::Component {
    ENG_COMPONENT(KingImpactRelay)

  public:
    void OnTriggerEnter(eng::Collider& other) override;
};
