#pragma once
// SoldierModel: the procedural soldier built from primitive parts.
//
// The model object (the animator's object) is meant to be child 0 of a
// soldier root. Its children, in this order, are what the game relies on:
//   0 Body            torso
//   1 Head            pivot; children HeadMesh and HeadHolderSlot (head items go
//                     under the slot, named like the outfits)
//   2 GunHolder       the gun's mesh holder (MeshFilter + MeshRenderer); children
//                     0 FirePoint and 1 FirePointRocket, each with its particle
//                     effect as child 0
//   3 SecondPistol    the second pistol's mesh holder, inactive until a dual
//                     pistol gun activates it; child 0 FirePoint1 (effect as child 0)
//   4 ArmL, 5 ArmR, 6 LegL, 7 LegR   limb pivots with their meshes
// Fire points look along the gun barrel (+z of the gun).
//
// Every soldier shares a handful of materials (one per team, skin, gun) and
// primitive or registered meshes, so any number of soldiers draws in a few
// instanced calls. Recolouring TeamMaterial(team) recolours that whole team;
// MeshRenderer::SetInstanceColor recolours one soldier's part and keeps it in
// its batch.
//
// The model is also a prefab node: Describe() returns it, and
// assets/prefabs/Soldier.json is DescribeSoldier() of an ally.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

enum class SoldierTeam { Ally, Enemy, Neutral };

struct SoldierOptions {
    SoldierTeam team = SoldierTeam::Ally;
    // Animator controller: "Soldier" (plain states), "Hero" (adds Rifle_ and
    // AUG_ states) or "Boss" (adds the boss guns' prefixes).
    std::string controller = "Soldier";
    bool effects = true;  // muzzle-flash particle systems under the fire points
};

class SoldierModel {
  public:
    static constexpr size_t kBodyChild = 0;
    static constexpr size_t kHeadChild = 1;
    static constexpr size_t kGunHolderChild = 2;
    static constexpr size_t kSecondPistolChild = 3;

    // Builds the model under `parent` as its child 0 (at the origin of the
    // parent), awake when the parent is live. Returns the model object.
    static eng::GameObject* Build(eng::Transform* parent, const SoldierOptions& options = {});

    // The model as a prefab node, and a soldier root "Soldier" holding it as child 0.
    static nlohmann::ordered_json Describe(const SoldierOptions& options = {});
    static nlohmann::ordered_json DescribeSoldier(const SoldierOptions& options = {});

    // Shared materials, registered as "SoldierAlly", "SoldierEnemy",
    // "SoldierNeutral", "SoldierSkin" and "SoldierGun".
    static std::shared_ptr<eng::Material> TeamMaterial(SoldierTeam team);
    static std::shared_ptr<eng::Material> SkinMaterial();
    static std::shared_ptr<eng::Material> GunMaterial();
    static const char* TeamMaterialName(SoldierTeam team);

    // Gun meshes, registered by name: "SoldierRifle", "SoldierPistol",
    // "SoldierShotgun", "SoldierGatling", "SoldierBazooka", "SoldierCanon".
    static std::shared_ptr<eng::Mesh> GunMesh(const std::string& name);
};
