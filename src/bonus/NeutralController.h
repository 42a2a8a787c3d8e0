#pragma once
// NeutralController: a soldier of the bonus level's defence, on the hero and
// on every defender. Does nothing while `isMoving` (true from creation: on the
// track, and while a defender runs to its place).
//
// Every frame once it stands, while BonusLevelController::Instance exists (the
// first three only until the game state is ENDGAME, when the ending takes over):
//   - faces the first enemy of the bonus level's listEnemies (staying upright);
//   - with enemies in reach and `canShoot`: shoots, that is the hero (it has a
//     HeroAnimator) gets OnShoot1Trigger, any other soldier plays "Shoot1" on
//     `anim`; noted as Shooting_1; `canShoot` again 0.3..1 s later (general
//     stream). The bullets come from the gun's animation events;
//   - with no enemy in reach: "Idle" (the hero's OnIdleTrigger), noted once;
//   - at kHitsToDie enemy bullet hits (`damageCount`, counted by the soldier's
//     hazard handler): the Allied death effect, out of listAllies, its place
//     freed (posAllies), one defender fewer (allyCount), destroyed at once.
// `anim` defaults to the Animator of child 0 (the model) and `skinnedMesh` to
// the model's "Body" renderer, taken at Awake.

#include <memory>
#include <string>

#include "battle/AnimationStates.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/animation/Animator.h"

class NeutralController : public eng::Component {
    ENG_COMPONENT(NeutralController)

  public:
    static constexpr int kHitsToDie = 30;

    eng::Ref<eng::Animator> anim;
    std::shared_ptr<eng::Material> allyMAT;
    eng::Ref<eng::MeshRenderer> skinnedMesh;
    AnimationStates animationStates = AnimationStates::None;
    bool canShoot = true;
    bool isMoving = true;
    int damageCount = 0;

    void Awake() override;
    void Update() override;

    // Puts allyMAT on skinnedMesh and on every part of the model that wore the
    // same material (arms and legs share the body's team colour).
    void SetColorAllyMaterial();
    // Plays a state by name on `anim` ("Run", "Dance"...), or for the hero the
    // animator trigger of that state.
    void Play(const std::string& stateName);
    eng::Routine ShootAgain();

    // Back to how it stands on the track (the hero after the bonus level).
    void StandDown();

  private:
    void TakeParts();
    void Die();
    bool IsHero() const;
    bool dead_ = false;
};
