#pragma once
// ChestBonusController: the final bonus's chest, on the chest's own object
// (which also carries the trigger volume the soldiers' bullets hit).
//
//   Start        `explosion` is hidden.
//   A collider entering the trigger (a bullet): a copy of `impact` at the
//                collider's position, a child of the chest, gone 3 s later; the
//                collider's object is destroyed (bullets that hit the chest do
//                not go back to the pool).
//   ChestDestroy `chestExplosion` and every object of `coins` are shown; every
//                rigid body with a collider within 4 units of the chest is
//                thrown by an explosion force of 1200 from 1 unit below it
//                (radius 5, upward modifier 20, one step of force); `explosion`
//                is shown and the chest's own object deactivated. So the burst
//                effects and the loot must not be children of the chest.

#include <vector>

#include "platform/core/Engine.h"

class ChestBonusController : public eng::Component {
    ENG_COMPONENT(ChestBonusController)

  public:
    static constexpr float kBurstReach = 4.0f;
    static constexpr float kBurstForce = 1200.0f;
    static constexpr float kBurstRadius = 5.0f;
    static constexpr float kBurstUpwards = 20.0f;
    static constexpr float kImpactSeconds = 3.0f;

    eng::Ref<eng::GameObject> explosion;
    eng::Ref<eng::GameObject> chestExplosion;
    eng::Ref<eng::GameObject> impact;
    std::vector<eng::Ref<eng::GameObject>> coins;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void ChestDestroy();

    bool Burst() const { return burst_; }

  private:
    bool burst_ = false;
};
