#pragma once
// Obstacle17_FragileObstacle: a block that is held still for half a second
// and then falls and tumbles under physics (its rigid body loses every
// constraint). A soldier's standard collider entering its trigger volume
// takes the block away; the soldier dies through the block's collider
// tagged "Fragile Obstacle Standard Collider" (the soldier's own handler).
//
// The block goes at the end of the physics step in which it was touched, not
// inside the contact callback, so the soldier's side of the same contact is
// delivered whichever side the physics world calls first.

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/Routine.h"

class Obstacle17_FragileObstacle : public eng::Component {
    ENG_COMPONENT(Obstacle17_FragileObstacle)

  public:
    eng::Ref<eng::Rigidbody> rig;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

  private:
    eng::Routine ReleaseConstraints();
    void HideIfTouched();
    bool touched_ = false;
};
