/*
 * Flies a rocket in two chained tweens, up and then onto a fixed point, and ends it in an
 * explosion. Move starts the climb, whose completion starts the dive, whose completion calls
 * Explosion. Meanwhile LateUpdate derives the heading from the change in position between frames,
 * using last_ and flying_, which Move sets and Explosion ends.
 */
#include "battle/RocketController.h"

#include <cmath>

#include "battle/WeaponFire.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(RocketController, explosion, bullet)

void RocketController::Move(const eng::Vec3& target) {
    if (eng::GameObject* fx = explosion.get()) {
        fx->SetActive(false);
    }
    // Starts the motion history at the launch point; otherwise the first step would be measured
    // from a stale position.
    last_ = transform().position();
    flying_ = true;
    eng::Ref<RocketController> self(this);
    eng::DOMoveY(transform(), transform().position().y + kRise, kStageTime)
        .SetEase(eng::Ease::InOutCubic)
        .OnComplete([self, target] {
            if (RocketController* r = self.get()) {
                eng::DOMove(r->transform(), target, kStageTime).OnComplete([self] {
                    if (RocketController* rr = self.get()) {
                        rr->Explosion();
                    }
                });
            }
        });
}

void RocketController::Explosion() {
    flying_ = false;
    if (eng::GameObject* body = bullet.get()) {
        body->SetActive(false);
    }
    WeaponFire::Sound("RocketExplosion", 0.5f);
    if (eng::GameObject* fx = explosion.get()) {
        fx->SetActive(true);
        for (eng::ParticleSystem* ps : fx->GetComponentsInChildren<eng::ParticleSystem>()) {
            ps->Play(false);
        }
    }
    eng::Destroy(&gameObject(), 1.0f);
}

void RocketController::LateUpdate() {
    if (!flying_) {
        return;
    }
    const eng::Vec3 now = transform().position();
    const eng::Vec3 step = now - last_;
    const float len = glm::length(step);
    // A step this short has no usable direction, and a zero one would divide by zero below.
    if (len > 1e-4f) {
        // Straight up or down there is no horizon to keep: keep the nose's side instead.
        const bool vertical = std::fabs(step.y / len) > 0.99f;
        // LookRotation needs an up hint that is not parallel to the step. A step of (0, 0.5, 0)
        // has ratio 1, so Forward is the hint; beyond about 8 degrees from vertical it is Up.
        transform().SetRotation(
            eng::LookRotation(step, vertical ? eng::Vectors::Forward : eng::Vectors::Up));
    }
    last_ = now;
}
