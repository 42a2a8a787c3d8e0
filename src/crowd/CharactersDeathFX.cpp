/*
 * Replaces a dying body with a short-lived effect and then disposes of the body. DisplayDeathFX
 * does the visible part at once, using Dress to apply the side's materials, and schedules both
 * removals with the same delay. Enemies go through the RemoveEnemy routine, since their end
 * depends on a choice between pool and destruction; the other sides use a plain delayed destroy.
 */
#include "crowd/CharactersDeathFX.h"

#include <string_view>

#include "battle/PoolEnemy.h"
#include "level/BaseEnemyObj.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFields.h"
#include "platform/render/particles/ParticleSystem.h"

ENG_REGISTER_COMPONENT(CharactersDeathFX, neutralChar1, neutralChar2, alliedChar1, alliedChar2,
                       enemyChar1, enemyChar2, deathFX, fxScale)

void CharactersDeathFX::Dress(eng::GameObject& target,
                              const std::shared_ptr<eng::Material>& material) {
    if (!material) {
        return;
    }
    // The particle system wins when a target has both components; the renderer is then left as it
    // was.
    if (auto* ps = target.GetComponent<eng::ParticleSystem>()) {
        ps->startColor = eng::ColorRange(material->color);
        ps->additive = material->additive;
    } else if (auto* renderer = target.GetComponent<eng::MeshRenderer>()) {
        renderer->SetSharedMaterial(material);
    }
}

void CharactersDeathFX::DisplayDeathFX(CharType charType) {
    if (transform().childCount() > 0) {
        transform().children()[0]->gameObject().SetActive(false);
    }
    if (const eng::GameObject* tmpl = deathFX.get()) {
        eng::GameObject* fx =
            eng::Instantiate(*tmpl, transform().position(), eng::Quat(1, 0, 0, 0));
        // Scales relative to the template: a template scale of 2 with fxScale 0.5 gives 1.
        fx->transform().SetLocalScale(tmpl->transform().localScale() * fxScale);
        const bool allied = charType == CharType::Allied;
        const bool enemy = charType == CharType::Enemy;
        // Any value other than Allied or Enemy falls through to the neutral materials.
        Dress(*fx, allied ? alliedChar1 : enemy ? enemyChar1 : neutralChar1);
        if (fx->transform().childCount() > 0) {
            Dress(fx->transform().children()[0]->gameObject(), allied  ? alliedChar2
                                                               : enemy ? enemyChar2
                                                                       : neutralChar2);
        }
        if (auto* ps = fx->GetComponent<eng::ParticleSystem>()) {
            ps->Play();
        }
        eng::Destroy(fx, kRemoveAfter);
    } else {
        eng::Log::Warn("CharactersDeathFX on '{}': no death effect; the body just goes",
                       gameObject().name);
    }
    if (charType == CharType::Enemy) {
        StartRoutine(RemoveEnemy());
    } else {
        eng::Destroy(&gameObject(), kRemoveAfter);
    }
}

eng::Routine CharactersDeathFX::RemoveEnemy() {
    co_await eng::Seconds(kRemoveAfter);
    // Record and pool are looked up after the wait, so a pool that went away meanwhile leads to
    // destruction. All three conditions must hold for a return to the pool.
    BaseEnemyObj* record = GetComponent<BaseEnemyObj>();
    PoolEnemy* pool = PoolEnemy::Instance.get();
    if (record && pool && std::string_view(gameObject().name).starts_with("Endgame Enemy")) {
        pool->deSpawnEnemy(*record);
    } else {
        eng::Destroy(&gameObject());
    }
}
