/*
 * Runs one bonus-level soldier: each frame Update turns it toward the front of
 * BonusLevelController's listEnemies, starts a shot or falls back to idle, then checks the hits
 * taken. canShoot links Update to the ShootAgain routine, and animationStates remembers the last
 * pose so idle is triggered once. Play hides whether the soldier is the hero or a plain one. Die
 * hands the soldier's place and count back to the bonus level, while StandDown returns it to the
 * state in which Update does nothing.
 */
#include "bonus/NeutralController.h"

#include <algorithm>

#include "battle/HeroAnimator.h"
#include "bonus/BonusLevelController.h"
#include "crowd/CharactersDeathFX.h"
#include "game/GameMaster.h"
#include "game/Utilities.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"

ENG_REGISTER_COMPONENT(NeutralController, anim, allyMAT, skinnedMesh, animationStates, canShoot,
                       isMoving, damageCount)

void NeutralController::Awake() {
    TakeParts();
}

// Fills only references that are still unset, so values assigned beforehand win. The model has to
// be child 0; without a "Body" under it skinnedMesh stays null and SetColorAllyMaterial does
// nothing.
void NeutralController::TakeParts() {
    if (transform().childCount() == 0) {
        return;
    }
    eng::GameObject& model = transform().GetChild(0)->gameObject();
    if (!anim) {
        anim = model.GetComponent<eng::Animator>();
    }
    if (!skinnedMesh) {
        if (eng::Transform* body = model.transform().Find("Body")) {
            skinnedMesh = body->gameObject().GetComponent<eng::MeshRenderer>();
        }
    }
}

bool NeutralController::IsHero() const {
    return GetComponent<HeroAnimator>() != nullptr;
}

void NeutralController::SetColorAllyMaterial() {
    eng::MeshRenderer* body = skinnedMesh.get();
    if (!body || !allyMAT) {
        return;
    }
    // Held before the swap, because the next call replaces the material that the loop below has to
    // look for on the other parts.
    const std::shared_ptr<eng::Material> old =
        body->materials.empty() ? nullptr : body->materials[0];
    body->SetSharedMaterial(allyMAT);
    if (!old || transform().childCount() == 0) {
        return;
    }
    for (eng::MeshRenderer* part :
         transform().GetChild(0)->gameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
        if (!part->materials.empty() && part->materials[0] == old) {
            part->SetSharedMaterial(allyMAT);
        }
    }
}

// A HeroAnimator takes precedence over `anim`. Names outside the four known states still reach the
// hero, through TriggerAnimation.
void NeutralController::Play(const std::string& stateName) {
    if (HeroAnimator* hero = GetComponent<HeroAnimator>()) {
        if (stateName == Utilities::SHOOT1_ANIMATION_NAME) {
            hero->OnShoot1Trigger(false);
        } else if (stateName == Utilities::IDLE_ANIMATION_NAME) {
            hero->OnIdleTrigger(false);
        } else if (stateName == Utilities::RUN_ANIMATION_NAME) {
            hero->OnRunTrigger(false);
        } else if (stateName == Utilities::DANCE_ANIMATION_NAME) {
            hero->OnDanceTrigger(false);
        } else {
            hero->TriggerAnimation(stateName, 0.0f);
        }
        return;
    }
    if (eng::Animator* a = anim.get()) {
        a->Play(stateName);
    }
}

void NeutralController::Update() {
    if (isMoving || dead_) {
        return;
    }
    BonusLevelController* bonus = BonusLevelController::Instance.get();
    if (!bonus) {
        return;
    }
    const auto& enemies = bonus->listEnemies;
    if (GameMaster::gameStates == GameStates::ENDGAME) {
        // The fight is over: the ending turns and dances the defenders.
    } else if (!enemies.empty()) {
        if (const eng::GameObject* first = enemies.front().get()) {
            eng::Vec3 at = first->transform().position();
            // Aiming at the soldier's own height keeps it from tilting. The comparison below skips
            // the case where both points coincide, which would leave no direction to look in.
            at.y = transform().position().y;
            if (at != transform().position()) {
                transform().LookAt(at);
            }
        }
        if (canShoot) {
            // Cleared before the routine starts, so one shot has one pending ShootAgain and later
            // frames cannot stack more.
            canShoot = false;
            Play(Utilities::SHOOT1_ANIMATION_NAME);
            animationStates = AnimationStates::Shooting_1;
            StartRoutine(ShootAgain());
        }
    } else if (animationStates != AnimationStates::Idle) {
        Play(Utilities::IDLE_ANIMATION_NAME);
        animationStates = AnimationStates::Idle;
    }
    // Checked after the shooting branch and also during ENDGAME, so a soldier reaching 30 hits
    // still dies then; at 29 it stays.
    if (damageCount >= kHitsToDie) {
        Die();
    }
}

eng::Routine NeutralController::ShootAgain() {
    co_await eng::Seconds(eng::Random::Range(0.3f, 1.0f));
    canShoot = true;
}

void NeutralController::Die() {
    // Set first: Update returns early from here on, so the death steps run once even if the object
    // lasts a little longer.
    dead_ = true;
    if (auto* fx = GetComponent<CharactersDeathFX>()) {
        fx->DisplayDeathFX(CharactersDeathFX::CharType::Allied);
    }
    if (BonusLevelController* bonus = BonusLevelController::Instance.get()) {
        auto& allies = bonus->listAllies;
        const eng::GameObject* self = &gameObject();
        // Drops this soldier and also entries whose object is already gone, while allyCount below
        // falls by one, for this soldier alone.
        allies.erase(std::remove_if(allies.begin(), allies.end(),
                                    [self](const eng::Ref<eng::GameObject>& r) {
                                        return r.get() == self || !r;
                                    }),
                     allies.end());
        bonus->posAllies.push_back(transform().position());
        bonus->allyCount -= 1;
    }
    eng::Destroy(&gameObject());
}

// Stops a pending ShootAgain first, then restores the starting values. With isMoving true, Update
// stays idle until something clears it, and the hit count begins again at 0.
void NeutralController::StandDown() {
    StopAllRoutines();
    isMoving = true;
    canShoot = true;
    damageCount = 0;
    animationStates = AnimationStates::None;
}
