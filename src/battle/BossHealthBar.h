#pragma once
// BossHealthBar: the bar floating above the boss (fill and whole hit points).
// Created hidden on the boss's first frame; shown by the battle.

#include "platform/core/Engine.h"

class BossHealthBar : public eng::Component {
    ENG_COMPONENT(BossHealthBar)

  public:
    eng::Ref<eng::GameObject> healthBarTemplate;
    float currentHealth = 0.0f;
    float maxHealth = 0.0f;
    eng::Ref<eng::GameObject> hpBar;

    void Update() override;
    void OnDisable() override;
    void SetActiveHPbar();
};
