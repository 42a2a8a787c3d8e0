#pragma once
// AllyCollidingHandler: on each soldier's standard collider (a trigger child
// of the soldier's root, tagged "NeutralStandardCollider"). Kills the soldier
// on obstacles, fires trap buttons, takes bullet hits and lets a boosting
// crowd smash destroyable obstacles.
//
// Contract:
// - A soldier dies once: its collider and this handler are switched off on
//   death. Members die through AlliesController::KillAnAlly with the allied
//   look; a neutral (no crowd above it) dies with the neutral look and the
//   crowd is not told. A fragile part kills members and neutrals alike,
//   invulnerable or not.
// - An enemy bullet (layer "EnemyBullet") plays the blood effect when the
//   BloodFXDelayer allows one and goes back to PoolingBullet at once.
// - bloodFx may be an object of the soldier (played in place) or a template
//   (a copy plays at the collider and is removed after kBloodLifetime);
//   bloodMaterial, when set, gives it its colour (so a theme recolours it).
// - bloodFXDelayer, when unset, is taken at Start from the game master's object
//   (or, without a game master, the scene's one at the first hit: one lookup
//   shared by all soldiers; a scene without one is searched again at most
//   once a second and warned about once).

#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class AlliesController;
class BloodFXDelayer;

class AllyCollidingHandler : public eng::Component {
    ENG_COMPONENT(AllyCollidingHandler)

  public:
    static constexpr float kBloodLifetime = 2.0f;
    static constexpr float kDestructionLifetime = 4.0f;

    eng::Ref<eng::GameObject> destructionFX;
    eng::Ref<eng::GameObject> bloodFx;
    std::shared_ptr<eng::Material> bloodMaterial;
    eng::Ref<AlliesController> alliesController;
    eng::Ref<BloodFXDelayer> bloodFXDelayer;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;

  private:
    // The soldier's root: this collider's parent (the object itself when it has none).
    eng::Transform& SoldierRoot() const;
    void Die(bool fragile);
    void Bleed();
    void Smash(eng::Collider& obstaclePart);
};
