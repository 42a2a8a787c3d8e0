/*
 * Counts hits down from maxHP, shows the rest on the bar and breaks the jail once the count is
 * negative.
 */
#include "crowd/Obstacle_Jail.h"

#include <algorithm>
#include <vector>

#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(Obstacle_Jail, walls, jailCollider, healthBar, destructionFX, maxHP,
                       currentHP)

namespace {
constexpr float kBarTime = 0.1f;
constexpr float kEffectLife = 3.0f;
}  // namespace

void Obstacle_Jail::Start() {
    // Replaces any currentHP set in the scene.
    currentHP = maxHP;
}

void Obstacle_Jail::OnBeingShooted() {
    if (broken_) {
        return;
    }
    currentHP -= 1;
    if (healthBar) {
        eng::Transform& bar = healthBar->transform();
        // Stops the bar's previous tween, so quick hits do not leave two tweens pulling the scale
        // to different values.
        eng::DOKill(bar);
        // With maxHP 10 and 3 left the fill is 0.3. The clamp keeps the breaking hit, at -1, from
        // giving a negative scale.
        const float fill = maxHP > 0 ? static_cast<float>(std::max(currentHP, 0)) / maxHP : 0.0f;
        eng::DOScaleX(bar, fill, kBarTime);
    }
    if (currentHP < 0) {
        DestroyJail();
    }
}

void Obstacle_Jail::DestroyJail() {
    broken_ = true;
    if (walls) {
        // Copied first: destroying only marks, but the effects join the jail's children.
        std::vector<eng::Transform*> pieces = walls->transform().children();
        for (eng::Transform* piece : pieces) {
            if (destructionFX) {
                // Parented to the jail, not to the piece, which is destroyed just below.
                eng::GameObject* fx = eng::Instantiate(*destructionFX, piece->position(),
                                                       eng::kIdentity, &transform());
                eng::Destroy(fx, kEffectLife);
            }
            eng::Destroy(&piece->gameObject());
        }
    }
    if (jailCollider) {
        eng::Destroy(jailCollider);
    }
}
