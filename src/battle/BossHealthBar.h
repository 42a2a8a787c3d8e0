#pragma once
// BossHealthBar: the bar floating 6.5 units above the boss, tilted 25 degrees
// toward the battle camera. The bar is made from `healthBarTemplate` (child 0
// holds the fill image as its child 0; child 1 holds the label), not
// parented, on the first frame it is missing (also after the battle destroyed
// it) and stays hidden until SetActiveHPbar. Every later frame it follows the
// boss, fills to currentHealth / maxHealth (within 0..1) and shows the whole part of
// currentHealth (truncated toward zero). The battle writes both values.
// Disabling the component (the boss going) destroys the bar.

#include "platform/core/Engine.h"

class BossHealthBar : public eng::Component {
    ENG_COMPONENT(BossHealthBar)

  public:
    static constexpr float kHeight = 6.5f;
    static constexpr float kTilt = 25.0f;

    eng::Ref<eng::GameObject> healthBarTemplate;
    float currentHealth = 0.0f;
    float maxHealth = 0.0f;
    eng::Ref<eng::GameObject> hpBar;

    void Update() override;
    void OnDisable() override;
    // Shows the bar (making it first if this frame comes before the boss's first).
    void SetActiveHPbar();

  private:
    void MakeBar();
    int shownHealth_ = -1;
};
