#pragma once
// AlliesGathering: on a neutral soldier's join trigger (a child of the
// soldier's root). The soldier joins the crowd in the first physics step in
// which a crowd member's standard collider stays in the trigger: its root moves
// under the crowd keeping its world position, it turns to the crowd's heading,
// and the trigger object is deactivated, so it joins once. The soldier's own
// standard collider then gathers the neutrals touching it, so a group joins as
// a chain within a few steps.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class AlliesController;

class AlliesGathering : public eng::Component {
    ENG_COMPONENT(AlliesGathering)

  public:
    eng::Ref<AlliesController> alliesController;
    std::shared_ptr<eng::Material> allyMat;
    eng::Ref<eng::MeshRenderer> colorSkin;

    void OnTriggerStay(eng::Collider& other) override;
    // Dresses the soldier in allyMat (colorSkin and every part wearing its material).
    void ChangeSkinColor();
    void AddSelfToCrowd();
};
