/*
 * Copies colours from randomly picked source materials onto the base materials. ResetColorPalette
 * makes up to four independent draws, for crowd, track, obstacles and landscape, and everything
 * inside one group takes its colour from the same draw so that it matches. The source materials
 * are only read. Unset targets are skipped one by one, so a partly filled component still themes
 * the rest.
 */
#include "ui/ThemesController.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/particles/ParticleSystem.h"

ENG_REGISTER_COMPONENT(ThemesController, baseAllyMaterial, allyMaterials, allyBloodFXMaterials,
                       allyDeathFXMaterials, obstacleDestructionFX, baseRunningPathMaterial,
                       runningPathMaterials, baseFenceMaterial, fenceMaterials,
                       baseObstacleMaterial, obstacleMaterials, baseSpikePitMaterial,
                       landscapeColors, landscapeSpriteRenderer)

namespace {

// A uniform index into a list of `size` (size > 0).
size_t Pick(size_t size) {
    // The upper bound is exclusive: a list of 4 gives 0..3. A size of 0 would still yield an
    // index, so callers test for an empty list first.
    return static_cast<size_t>(eng::Random::Cosmetic().Range(0, static_cast<int>(size)));
}

// Accepts null, so callers can pass unset base materials and lists with gaps.
void Paint(const ThemesController::MaterialPtr& material, const eng::Color& color) {
    if (material) {
        material->color = color;
    }
}

void PaintParticles(eng::GameObject& go, const eng::Color& color) {
    if (auto* particles = go.GetComponent<eng::ParticleSystem>()) {
        particles->startColor = eng::ColorRange(color);
    }
}

}  // namespace

void ThemesController::Start() {
    ResetColorPalette();
}

void ThemesController::ResetColorPalette() {
    if (!allyMaterials.empty()) {
        const MaterialPtr& pick = allyMaterials[Pick(allyMaterials.size())];
        // A null entry leaves the crowd, blood and death colours as they were, so the three still
        // match each other.
        if (pick) {
            Paint(baseAllyMaterial, pick->color);
            for (const auto& m : allyBloodFXMaterials) {
                Paint(m, pick->color);
            }
            for (const auto& m : allyDeathFXMaterials) {
                Paint(m, pick->color);
            }
        }
    }

    if (!runningPathMaterials.empty()) {
        // The index is kept because the fence uses it too: g = 2 pairs track colour 2 with fence
        // colour 2. A null track entry skips the track and the spike pits, but the fence is still
        // looked up.
        const size_t g = Pick(runningPathMaterials.size());
        if (const MaterialPtr& path = runningPathMaterials[g]) {
            Paint(baseRunningPathMaterial, path->color);
            Paint(baseSpikePitMaterial, path->color);
        }
        if (g < fenceMaterials.size() && fenceMaterials[g]) {
            // With 3 fence and 5 track colours, g = 3 or 4 fails the range test before the list is
            // read. A null fence entry also ends up in the warning branch.
            Paint(baseFenceMaterial, fenceMaterials[g]->color);
        } else if (!reportedFences_) {
            // Remembered for the component's lifetime, so later palettes do not repeat the
            // warning.
            reportedFences_ = true;
            eng::Log::Warn(
                "themes: {} fence colours for {} track colours; the fence keeps its "
                "colour on the unpaired ones",
                fenceMaterials.size(), runningPathMaterials.size());
        }
    }

    if (!obstacleMaterials.empty()) {
        if (const MaterialPtr& pick = obstacleMaterials[Pick(obstacleMaterials.size())]) {
            Paint(baseObstacleMaterial, pick->color);
            if (eng::GameObject* fx = obstacleDestructionFX.get()) {
                PaintParticles(*fx, pick->color);
                // GetChild(3) needs at least four children; an effect with fewer only has its own
                // particles coloured.
                if (fx->transform().childCount() > 3) {
                    PaintParticles(fx->transform().GetChild(3)->gameObject(), pick->color);
                }
            }
        }
    }

    if (!landscapeColors.empty()) {
        // One colour serves both the landscape sprite and the fog, so the two blend. Either target
        // may be absent without affecting the other.
        const eng::Color color = landscapeColors[Pick(landscapeColors.size())];
        if (eng::SpriteRenderer* landscape = landscapeSpriteRenderer.get()) {
            landscape->color = color;
        }
        if (auto* settings = eng::FindObjectOfType<eng::RenderSettings>()) {
            settings->fogColor = color;
        }
    }
}
