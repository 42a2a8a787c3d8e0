/*
 * Runs a bonus level enemy's shooting loop and its death. Attack and DelayShot call each other in
 * turn, with canShoot as the gate between them. Hits collect in damageCount until Update acts on
 * them, and both ways to die end in LeaveBonusLevel, guarded by isDead.
 */
#include "battle/EnemyController.h"

#include <algorithm>

#include "battle/HeroEquipment.h"
#include "bonus/BonusLevelController.h"
#include "crowd/CharactersDeathFX.h"
#include "game/GameMaster.h"
#include "game/PlayerStats.h"
#include "game/Utilities.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"

ENG_REGISTER_COMPONENT(EnemyController, canShoot, isDead, anim, enemyMAT, skinnedMesh, damageCount)

namespace {
// Removes every entry that points at the object, and does nothing when there is none.
void Forget(std::vector<eng::Ref<eng::GameObject>>& list, const eng::GameObject* go) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [go](const eng::Ref<eng::GameObject>& r) { return r.get() == go; }),
               list.end());
}
}  // namespace

void EnemyController::Start() {
    isDead = false;
}

void EnemyController::Update() {
    // Tests for at least 15, not exactly 15: two hits between frames can take the count from 14 to
    // 16.
    if (damageCount >= kHitsToDie && !isDead) {
        isDead = true;
        LeaveBonusLevel(false);
        eng::Destroy(&gameObject());
    }
}

void EnemyController::SetColorEnemyMaterial() {
    if (eng::MeshRenderer* mesh = skinnedMesh.get(); mesh && enemyMAT) {
        mesh->SetSharedMaterial(enemyMAT);
    }
}

void EnemyController::Attack() {
    if (!canShoot || GameMaster::gameStates == GameStates::ENDGAME) {
        return;
    }
    BonusLevelController* bonus = BonusLevelController::Instance.get();
    if (!bonus || bonus->listAllies.empty()) {
        return;
    }
    const auto& allies = bonus->listAllies;
    size_t pick = 0;
    // Index 0 is passed over when a HeroEquipment exists. With a single ally there is nothing else
    // to choose, so the pick stays 0.
    if (eng::FindObjectOfType<HeroEquipment>() && allies.size() >= 2) {
        pick = static_cast<size_t>(eng::Random::Range(1, static_cast<int>(allies.size())));
    }
    const eng::GameObject* target = allies[pick].get();
    if (!target) {
        return;
    }
    transform().LookAt(target->transform().position());
    // Closed until DelayShot opens it, so a further Attack call during the wait is dropped and
    // cannot start a second loop.
    canShoot = false;
    if (eng::Animator* a = anim.get()) {
        a->Play(Utilities::SHOOT1_ANIMATION_NAME);
    }
    StartRoutine(DelayShot());
}

eng::Routine EnemyController::DelayShot() {
    co_await eng::Seconds(eng::Random::Range(0.5f, 0.9f));
    // Must come before Attack, which returns at once while canShoot is false.
    canShoot = true;
    Attack();
}

void EnemyController::TakeDamage() {
    ++damageCount;
}

void EnemyController::Die() {
    // The dead zone may touch a body again, and hits may still land on it.
    if (isDead) {
        return;
    }
    isDead = true;
    LeaveBonusLevel(true);
}

// Callers set isDead first, which keeps this to one run per enemy; a second run would lower
// enemyDeathCount again and pay another 5 coins. The coins do not depend on a bonus level being
// there.
void EnemyController::LeaveBonusLevel(bool shake) {
    if (auto* fx = GetComponent<CharactersDeathFX>()) {
        fx->DisplayDeathFX(CharactersDeathFX::CharType::Enemy);
    }
    if (BonusLevelController* bonus = BonusLevelController::Instance.get()) {
        Forget(bonus->listEnemies, &gameObject());
        Forget(bonus->listAllEnemies, &gameObject());
        bonus->enemyDeathCount -= 1;
        if (shake) {
            bonus->ShakeCastle();
        }
    }
    if (PlayerStats* stats = PlayerStats::Instance.get()) {
        stats->AddCoins(kCoins);
    }
}
