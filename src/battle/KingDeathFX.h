#pragma once
// KingDeathFX: on the thrown king's root. On its first frame it pushes the
// king's body (the Rigidbody on child 0's child 0) with direction x force, as
// an ordinary force for one physics step. Each time the body's trigger touches
// a collider tagged "Terrain", while playedTimes < playTimes, it plays the
// impact effect where the body is (not parented, no rotation): a copy of
// `deathEffect` whose own particle system takes the colour of `king1` (our
// particles have a colour, not a material), with its child 0 hidden,
// destroyed 3 s later.
//
// The body moves, the root does not, and physics reports contacts to the
// body's object: KingImpactRelay on the body hands them to OnImpact here.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class KingDeathFX : public eng::Component {
    ENG_COMPONENT(KingDeathFX)

  public:
    eng::Vec3 direction{0.0f, 1.0f, -1.0f};
    float force = 0.0f;
    eng::Ref<eng::GameObject> deathEffect;
    std::shared_ptr<eng::Material> king1;
    int playTimes = 1;
    int playedTimes = 0;

    void Start() override;
    // A collider met the king's trigger volume (from the relay, or on the root itself).
    void OnImpact(eng::Collider& other);
    void OnTriggerEnter(eng::Collider& other) override { OnImpact(other); }

    // The moving body (child 0's child 0), or the root when the model has none.
    eng::Transform& Body() const;
};
