/*
 * Turns the bullet's travel since the last physics step into a ray and calls the trigger handlers
 * of what it meets. FixedUpdate rolls last_ and armed_ forward on every step, while OnEnable
 * clears armed_ so that stale positions are not joined up.
 */
#include "battle/BulletSweep.h"

#include <vector>

#include "bonus/BonusLevelController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BulletSweep, onlyInBonusLevel)

void BulletSweep::OnEnable() {
    armed_ = false;
}

void BulletSweep::FixedUpdate() {
    const eng::Vec3 now = transform().position();
    const eng::Vec3 from = last_;
    const bool sweep = armed_ && (!onlyInBonusLevel || BonusLevelController::Instance);
    // Updated before the early returns: a step that skips the sweep still moves the start point,
    // so the next ray spans one step and not all the skipped travel.
    last_ = now;
    armed_ = true;
    if (!sweep) {
        return;
    }
    eng::Collider* own = GetComponent<eng::Collider>();
    const eng::Vec3 path = now - from;
    const float length = glm::length(path);
    // Guards the division below. A move from z 10 to 13 gives length 3 and direction (0, 0, 1).
    if (!own || length < 1e-4f) {
        return;
    }
    eng::RaycastHit hit;
    const uint32_t mask = eng::Physics::GetLayerCollisionMask(gameObject().layer());
    if (!eng::Physics::Raycast(from, path / length, &hit, length, mask, true) || !hit.collider ||
        hit.collider == own) {
        return;
    }
    // The same receivers as a physics contact: the collider's object, and its
    // rigid body's object when that is an ancestor.
    eng::Ref<eng::Collider> target(hit.collider);
    eng::Ref<eng::Collider> self(own);
    // Gathered before the first call, because a handler may change the component lists or switch
    // the bullet off; the loop therefore tests everything again for each receiver.
    std::vector<eng::Ref<eng::Component>> receivers;
    for (const auto& c : hit.collider->gameObject().components()) {
        receivers.emplace_back(c.get());
    }
    if (eng::Rigidbody* rb = hit.collider->attachedRigidbody();
        rb && &rb->gameObject() != &hit.collider->gameObject()) {
        for (const auto& c : rb->gameObject().components()) {
            receivers.emplace_back(c.get());
        }
    }
    for (const auto& r : receivers) {
        eng::Component* c = r.get();
        if (!c || !c->isActiveAndEnabled() || !target || !self ||
            !self->gameObject().activeInHierarchy()) {
            continue;
        }
        c->OnTriggerEnter(*self);
    }
}
