/*
 * Throws the defeated king's body and bursts an effect where it meets the terrain. Start applies
 * the push once; afterwards OnImpact receives contacts, filters them by tag and by the playedTimes
 * budget, and spawns the effect. Both work through Body, because the root stays behind while the
 * body flies.
 */
#include "battle/KingDeathFX.h"

#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/particles/ParticleSystem.h"

ENG_REGISTER_COMPONENT(KingDeathFX, direction, force, deathEffect, king1, playTimes, playedTimes)

eng::Transform& KingDeathFX::Body() const {
    eng::Transform& root = transform();
    eng::Transform* model = root.childCount() > 0 ? root.GetChild(0) : nullptr;
    eng::Transform* body = model && model->childCount() > 0 ? model->GetChild(0) : nullptr;
    return body ? *body : root;
}

void KingDeathFX::Start() {
    if (auto* rb = Body().gameObject().GetComponent<eng::Rigidbody>()) {
        // `direction` is not normalised, so its length scales the push: (0, 1, -1) with force 100
        // gives (0, 100, -100), about 141 in total.
        rb->AddForce(direction * force, eng::ForceMode::Force);
    } else {
        eng::Log::Warn("KingDeathFX: '{}' has no rigid body on child 0's child 0; it is not thrown",
                       gameObject().name);
    }
}

void KingDeathFX::OnImpact(eng::Collider& other) {
    if (!other.CompareTag(Utilities::TERRAIN_TAG) || playedTimes >= playTimes) {
        return;
    }
    // Counted before the template check, so an impact without a deathEffect still uses up one of
    // the playTimes.
    ++playedTimes;
    const eng::GameObject* tmpl = deathEffect.get();
    if (!tmpl) {
        return;
    }
    eng::GameObject* fx = eng::Instantiate(*tmpl, Body().position(), eng::kIdentity);
    // The effect's own particles wear the king's colour; its children keep theirs.
    if (auto* ps = fx->GetComponent<eng::ParticleSystem>(); ps && king1) {
        ps->startColor = eng::ColorRange(king1->color);
    }
    // Child 0 is switched off before the loop below starts the particle systems.
    if (fx->transform().childCount() > 0) {
        fx->transform().GetChild(0)->gameObject().SetActive(false);
    }
    for (eng::ParticleSystem* ps : fx->GetComponentsInChildren<eng::ParticleSystem>()) {
        ps->Play(false);
    }
    eng::Destroy(fx, 3.0f);
}
