#pragma once
// ParticlesRenderer: a UI graphic that draws the live particles of the
// ParticleSystem on its own object as textured quads in the UI, so confetti
// and sparkles sit in a panel's draw order (in front of what comes before it
// in the hierarchy, behind what comes after) and are clipped by RectMask2D
// like any other UI element. It takes no pointer events.
//
// Set-up (Awake): takes the particle system of its object (none: logs and
// disables itself); switches the system's own 3D drawing off; uses the
// system's sprite as `particleSprite` when neither image field is set; sets
// the system's scaling mode to Hierarchy; sizes its particle buffer; works out
// the UV rectangle (`particleTexture`: all of it; else `particleSprite`'s
// rectangle). The texture-sheet settings are read live, as the system has them.
//
// Every frame (Update): a system that is playing (or holds live particles) is
// advanced by the unscaled frame time, so the effect runs while the game's
// time scale is 0 (child systems are not advanced; nothing restarts), and the
// mesh is rebuilt. Each time the element is shown again, a system that plays
// on awake starts afresh (a burst in a panel replays at every opening).
//
// The mesh: one quad per live particle, centred on its position (local
// simulation: as is; world: converted into this element's space; scaling
// mode Shape: divided by the canvas scale factor), side its current size,
// turned by its rotation (degrees, clockwise on screen), in its current
// colour. UVs follow the engine's convention (v from the top): the UV
// rectangle, or the particle's texture-sheet frame within it.
// Canvas units are the particle units: speeds, sizes and shapes of a UI
// effect are in canvas units.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/storage/Image.h"
#include "platform/ui/Graphic.h"

class ParticlesRenderer : public eng::Graphic {
    ENG_COMPONENT(ParticlesRenderer)

  public:
    // The image drawn for each particle; wins over particleSprite. Code only.
    std::shared_ptr<eng::Image> particleTexture;
    std::shared_ptr<eng::Sprite> particleSprite;

    ParticlesRenderer() { raycastTarget = false; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnPopulateMesh(eng::VertexHelper& vh) override;
    std::shared_ptr<eng::Image> mainTexture() const override;

    // The UV rectangle (umin, vmin, umax, vmax), v from the top.
    eng::Vec4 uvRect() const { return _uv; }
    // Frames of the system's texture sheet (0 when it has none or the sheet is off).
    int sheetFrames() const;

  private:
    bool Setup();
    bool Alive() const;

    eng::Ref<eng::ParticleSystem> system_;
    std::vector<eng::Particle> buffer_;
    eng::Vec4 _uv{0.0f};
    bool ready_ = false;
};
