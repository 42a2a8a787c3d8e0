#pragma once
// Obstacle_Jail_Collider: the jail's hit volume. Every collider tagged
// "Bullet" that enters it is one hit on `jail` (the Obstacle_Jail among its
// ancestors when not set).

#include "platform/core/Engine.h"

class Obstacle_Jail;

class Obstacle_Jail_Collider : public eng::Component {
    ENG_COMPONENT(Obstacle_Jail_Collider)

  public:
    eng::Ref<Obstacle_Jail> jail;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
};
