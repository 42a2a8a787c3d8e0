#pragma once
// AlliesGathering: on a neutral soldier's join trigger; the soldier joins the
// crowd the first physics step a crowd member's standard collider stays in it.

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
    void ChangeSkinColor();
    void AddSelfToCrowd();
};
