#pragma once
// ThemesController: a random colour theme per new level (crowd, blood and death
// effects, track, fences, spike pits, obstacles, landscape and fog). The
// materials are shared, so recolouring one recolours every user.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"

class ThemesController : public eng::Component {
    ENG_COMPONENT(ThemesController)

  public:
    using MaterialPtr = std::shared_ptr<eng::Material>;
    MaterialPtr baseAllyMaterial;
    std::vector<MaterialPtr> allyMaterials;
    std::vector<MaterialPtr> allyBloodFXMaterials;
    std::vector<MaterialPtr> allyDeathFXMaterials;
    eng::Ref<eng::GameObject> obstacleDestructionFX;
    MaterialPtr baseRunningPathMaterial;
    std::vector<MaterialPtr> runningPathMaterials;
    MaterialPtr baseFenceMaterial;
    std::vector<MaterialPtr> fenceMaterials;
    MaterialPtr baseObstacleMaterial;
    std::vector<MaterialPtr> obstacleMaterials;
    MaterialPtr baseSpikePitMaterial;
    std::vector<eng::Color> landscapeColors;
    eng::Ref<eng::SpriteRenderer> landscapeSpriteRenderer;

    void Start() override;
    void ResetColorPalette();
};
