/*
 * Swallows whatever enters its trigger, leaving an impact effect, until ChestDestroy bursts it and
 * switches it off.
 */
#include "bonus/ChestBonusController.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ChestBonusController, explosion, chestExplosion, impact, coins)

void ChestBonusController::Start() {
    if (eng::GameObject* fx = explosion.get()) {
        fx->SetActive(false);
    }
}

void ChestBonusController::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& hit = other.gameObject();
    if (const eng::GameObject* tmpl = impact.get()) {
        // Made before the object is destroyed, while its position can still be read. As a child of
        // the chest, the effect disappears with it at the burst.
        eng::GameObject* fx = eng::Instantiate(*tmpl, other.transform().position(),
                                               eng::Quat(1, 0, 0, 0), &transform());
        eng::Destroy(fx, kImpactSeconds);
    }
    eng::Destroy(&hit);
}

void ChestBonusController::ChestDestroy() {
    // Keeps a second call from throwing the loot again.
    if (burst_) {
        return;
    }
    burst_ = true;
    if (eng::GameObject* fx = chestExplosion.get()) {
        fx->SetActive(true);
    }
    for (const auto& coin : coins) {
        if (eng::GameObject* go = coin.get()) {
            go->SetActive(true);
        }
    }
    const eng::Vec3 centre = transform().position();
    const eng::Vec3 below = centre - eng::Vec3(0.0f, 1.0f, 0.0f);
    // The coins are activated above, ahead of this query, so that their bodies can be found and
    // thrown with the rest.
    for (eng::Collider* c : eng::Physics::OverlapSphere(centre, kBurstReach)) {
        if (eng::Rigidbody* body = c->attachedRigidbody()) {
            body->AddExplosionForce(kBurstForce, below, kBurstRadius, kBurstUpwards,
                                    eng::ForceMode::Force);
        }
    }
    if (eng::GameObject* fx = explosion.get()) {
        fx->SetActive(true);
    }
    gameObject().SetActive(false);
}
