/*
 * Starts one gun fight when a crowd member touches the detector, then walks the enemy forward. Two
 * flags split the work: dying_ starts the removal timer once, and ready lets a single fight
 * through.
 */
#include "battle/GunFightDetector.h"

#include <algorithm>

#include "battle/AllyFightingHandler.h"
#include "battle/CharacterAnimator.h"
#include "battle/WeaponFire.h"
#include "crowd/AlliesController.h"
#include "game/Utilities.h"
#include "platform/physics/Collider.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

ENG_REGISTER_COMPONENT(GunFightDetector, alliesController, gunFightHandler, ready)

void GunFightDetector::OnTriggerEnter(eng::Collider& other) {
    AlliesController* crowd = other.gameObject().GetComponentInParent<AlliesController>();
    if (!crowd || !ready) {
        return;
    }
    alliesController = crowd;
    gunFightHandler = other.gameObject().GetComponentInParent<AllyFightingHandler>();
    // The timer starts before the tag and membership checks, so the detector goes a second after
    // first contact even if no fight begins. Until then another collider may still start one.
    if (!dying_) {
        dying_ = true;
        StartRoutine(Die());
    }
    eng::Transform* ally = other.transform().parent();
    if (!other.CompareTag(Utilities::NEUTRAL_STANDARD_COLLIDER_TAG) || !ally) {
        return;
    }
    // The collider's parent must be a listed member; being somewhere under the crowd is not
    // enough.
    const auto& members = crowd->alliesCrowd;
    if (std::none_of(members.begin(), members.end(),
                     [ally](const eng::Ref<eng::Transform>& m) { return m.get() == ally; })) {
        return;
    }
    eng::Transform* enemy = transform().parent();
    if (!enemy) {
        return;
    }
    ready = false;
    if (AllyFightingHandler* handler = gunFightHandler.get()) {
        handler->OnGunFightDetected(*enemy, *ally);
    } else {
        eng::Log::Warn("GunFightDetector: the crowd has no AllyFightingHandler; no gun fight");
    }
    eng::Ref<CharacterAnimator> animator(enemy->gameObject().GetComponent<CharacterAnimator>());
    if (CharacterAnimator* a = animator.get()) {
        a->OnRunTrigger(false);
    }
    const float step = 3.0f;
    // Walks 3 units towards lower z at half the standard speed: were that speed 6, it would take 3
    // / 3 = 1 second. The callback captures the animator reference and not this detector, which
    // Die may have destroyed by then.
    eng::DOMove(*enemy, enemy->position() + eng::Vec3(0.0f, 0.0f, -step),
                step / (Utilities::CROWDS_STANDARD_MOVING_SPEED * 0.5f))
        .OnComplete([animator] {
            if (CharacterAnimator* a = animator.get()) {
                a->OnIdleTrigger(false);
            }
        });
}

eng::Routine GunFightDetector::Die() {
    co_await eng::Seconds(1.0f);
    WeaponFire::Sound("Death", 0.7f);
    eng::Destroy(&gameObject());
}
