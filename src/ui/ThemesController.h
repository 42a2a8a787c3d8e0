#pragma once
// ThemesController: a random colour theme per new level (crowd, blood and death
// effects, track, fences, spike pits, obstacles, landscape and fog). The
// materials are shared, so recolouring one recolours every user.
//
// ResetColorPalette() runs on the first frame and whenever GameMaster prepares
// a run that is not a retry. Each pick is a uniform index into its list, drawn
// from the cosmetic random stream (a theme never changes a level). A list that
// is empty leaves its part of the theme as it is; a fence list shorter than
// the track list is logged once and the fence keeps its colour. The fog colour
// goes to the scene's RenderSettings. Main thread only.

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
    // Template of the obstacle destruction effect; it and its fourth child
    // carry particle systems whose start colour follows the obstacles.
    eng::Ref<eng::GameObject> obstacleDestructionFX;
    MaterialPtr baseRunningPathMaterial;
    std::vector<MaterialPtr> runningPathMaterials;
    MaterialPtr baseFenceMaterial;
    // Paired by index with runningPathMaterials.
    std::vector<MaterialPtr> fenceMaterials;
    MaterialPtr baseObstacleMaterial;
    std::vector<MaterialPtr> obstacleMaterials;
    MaterialPtr baseSpikePitMaterial;
    std::vector<eng::Color> landscapeColors;
    eng::Ref<eng::SpriteRenderer> landscapeSpriteRenderer;

    void Start() override;
    void ResetColorPalette();

  private:
    bool reportedFences_ = false;
};
