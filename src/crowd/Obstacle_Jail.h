#pragma once
// Obstacle_Jail: a cage on the track that bullets shoot open. Each hit
// (Obstacle_Jail_Collider) takes one point and shrinks the health bar; the
// jail breaks when the points go below zero, so with maxHP 10 the 11th hit
// breaks it after the bar has shown empty. Breaking bursts every wall piece
// (children of `walls`) with the destruction effect and removes the blocking
// collider `jailCollider`. A broken jail ignores further hits.

#include "platform/core/Engine.h"

class Obstacle_Jail : public eng::Component {
    ENG_COMPONENT(Obstacle_Jail)

  public:
    eng::Ref<eng::GameObject> walls;
    eng::Ref<eng::GameObject> jailCollider;
    // Scaled along x from 1 (full) to 0 (empty); its origin is the bar's left end.
    eng::Ref<eng::GameObject> healthBar;
    eng::Ref<eng::GameObject> destructionFX;  // template
    int maxHP = 10;
    int currentHP = 10;

    void Start() override;
    void OnBeingShooted();
    void DestroyJail();

  private:
    bool broken_ = false;
};
