/*
 * Keeps a separate bar object in step with the boss's health and position. MakeBar creates it
 * hidden, Update moves and fills it, and SetActiveHPbar reveals it; hpBar is the shared link, and
 * an empty one makes either caller build a new bar.
 */
#include "battle/BossHealthBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

ENG_REGISTER_COMPONENT(BossHealthBar, healthBarTemplate, currentHealth, maxHealth, hpBar)

void BossHealthBar::MakeBar() {
    const eng::GameObject* tmpl = healthBarTemplate.get();
    if (!tmpl) {
        return;
    }
    hpBar = eng::Instantiate(*tmpl, transform().position() + eng::Vec3(0.0f, kHeight, 0.0f),
                             eng::Euler(kTilt, 0.0f, 0.0f));
    hpBar->SetActive(false);
    // Forgets the last number shown, so a new bar gets its label written even when the health has
    // not changed.
    shownHealth_ = -1;
}

void BossHealthBar::Update() {
    eng::GameObject* bar = hpBar.get();
    if (!bar) {
        MakeBar();
        return;
    }
    bar->transform().SetPosition(transform().position() + eng::Vec3(0.0f, kHeight, 0.0f));
    eng::Transform& root = bar->transform();
    if (eng::Transform* back = root.childCount() > 0 ? root.GetChild(0) : nullptr) {
        if (eng::Transform* fill = back->childCount() > 0 ? back->GetChild(0) : nullptr) {
            if (auto* image = fill->gameObject().GetComponent<eng::UiImage>()) {
                // The test on maxHealth avoids a division by zero before the battle has set it.
                // Health 150 of 200 fills 0.75.
                image->fillAmount =
                    maxHealth > 0.0f ? std::clamp(currentHealth / maxHealth, 0.0f, 1.0f) : 0.0f;
            }
        }
    }
    // The label is rewritten only when the whole number changes: going from 199.8 to 199.2 leaves
    // 199 standing.
    const int whole = static_cast<int>(std::trunc(currentHealth));
    if (whole != shownHealth_ && root.childCount() > 1) {
        if (auto* label = root.GetChild(1)->gameObject().GetComponent<eng::Text>()) {
            label->text = std::to_string(whole);
            shownHealth_ = whole;
        }
    }
}

void BossHealthBar::OnDisable() {
    if (hpBar) {
        eng::Destroy(hpBar);
    }
}

void BossHealthBar::SetActiveHPbar() {
    if (!hpBar) {
        MakeBar();
    }
    if (eng::GameObject* bar = hpBar.get()) {
        bar->SetActive(true);
    }
}
