#pragma once
// AllyCollidingHandler: on each soldier's standard collider; kills the soldier
// on obstacles, fires trap buttons, takes bullet hits and lets a boosting crowd
// smash destroyable obstacles.

#include "platform/core/Engine.h"

class AlliesController;
class BloodFXDelayer;

class AllyCollidingHandler : public eng::Component {
    ENG_COMPONENT(AllyCollidingHandler)

  public:
    eng::Ref<eng::GameObject> destructionFX;
    eng::Ref<eng::GameObject> bloodFx;
    eng::Ref<AlliesController> alliesController;
    eng::Ref<BloodFXDelayer> bloodFXDelayer;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
};
