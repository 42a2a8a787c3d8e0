/*
 * Plays out each gun fight as a chain: detection, run, face-off, delayed deaths. The two queues
 * link the steps: OnGunFightDetected pushes one entry to each and PlayFightingAnimation pops one
 * from each, so they must stay equally long for the pairs to match.
 */
#include "battle/AllyFightingHandler.h"

#include "battle/CharacterAnimator.h"
#include "battle/WeaponFire.h"
#include "crowd/AlliesController.h"
#include "crowd/CharactersDeathFX.h"
#include "game/Utilities.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "sdk/device/GameHelper.h"

ENG_REGISTER_COMPONENT(AllyFightingHandler, alliesController)

namespace {
// Accepts null, because a Ref can empty before the shot; Dies does the same.
void Shoot(eng::Transform* soldier) {
    if (!soldier) {
        return;
    }
    if (auto* a = soldier->gameObject().GetComponent<CharacterAnimator>()) {
        a->OnShoot1Trigger(false);
    }
}

void Dies(eng::Transform* soldier, CharactersDeathFX::CharType type) {
    if (!soldier) {
        return;
    }
    if (auto* fx = soldier->gameObject().GetComponent<CharactersDeathFX>()) {
        fx->DisplayDeathFX(type);
    }
}
}  // namespace

void AllyFightingHandler::Start() {
    if (!alliesController) {
        alliesController = GetComponent<AlliesController>();
    }
}

void AllyFightingHandler::OnGunFightDetected(eng::Transform& opponent,
                                             eng::Transform& triggeredAlly) {
    triggeredAllies.emplace_back(&triggeredAlly);
    triggeredEnemies.emplace_back(&opponent);
    for (eng::Transform* child : triggeredAlly.children()) {
        if (child->gameObject().CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG)) {
            child->gameObject().SetActive(false);
            // Only the first child with the tag is switched off.
            break;
        }
    }
    // Covers a fight announced before Start has run.
    if (!alliesController) {
        alliesController = GetComponent<AlliesController>();
    }
    if (AlliesController* crowd = alliesController.get()) {
        crowd->KillAnAlly(triggeredAlly);
    }
    // The spot is fixed now, so a gunman who moves later is not followed.
    const eng::Vec3 spot = opponent.position() + eng::Vec3(0.0f, 0.0f, -10.0f);
    // Distance over speed keeps the pace at 1.8 times the crowd's: at a crowd speed of 5, 18 units
    // take 18 / 9 = 2 s.
    const float duration = eng::Distance(triggeredAlly.position(), spot) /
                           (Utilities::CROWDS_STANDARD_MOVING_SPEED * 1.8f);
    // The handler may be destroyed during the run, so the callback holds a Ref and checks it.
    eng::Ref<AllyFightingHandler> self(this);
    eng::DOMove(triggeredAlly, spot, duration).OnComplete([self] {
        if (AllyFightingHandler* h = self.get()) {
            h->PlayFightingAnimation();
        }
    });
}

void AllyFightingHandler::PlayFightingAnimation() {
    if (triggeredAllies.empty() || triggeredEnemies.empty()) {
        return;
    }
    eng::Ref<eng::Transform> ally = triggeredAllies.front();
    eng::Ref<eng::Transform> enemy = triggeredEnemies.front();
    triggeredAllies.pop_front();
    triggeredEnemies.pop_front();
    // Only the ally is turned here.
    if (ally && enemy) {
        ally->LookAt(enemy->position());
    }
    Shoot(ally.get());
    Shoot(enemy.get());
    StartRoutine(Die(ally, enemy));
}

// Takes its Refs by value, so the coroutine keeps its own copies across the wait; either soldier
// may be gone afterwards.
eng::Routine AllyFightingHandler::Die(eng::Ref<eng::Transform> ally,
                                      eng::Ref<eng::Transform> enemy) {
    co_await eng::Seconds(1.0f);
    eng::Log::Debug("checkplay: gun fight: '{}' and '{}' die", ally ? ally->gameObject().name : "?",
                    enemy ? enemy->gameObject().name : "?");
    WeaponFire::Sound("Death", 0.7f);
    Dies(ally.get(), CharactersDeathFX::CharType::Allied);
    Dies(enemy.get(), CharactersDeathFX::CharType::Enemy);
    if (tolvo::sdk::GameHelper* helper = tolvo::sdk::GameHelper::Instance) {
        helper->Vibrate(tolvo::sdk::Type_vibreate::Vib_Light);
    }
}
