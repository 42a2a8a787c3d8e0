#pragma once
// GlRenderer: the forward renderer on OpenGL 3.3 core (shaders kept to the
// GLES 3.0 subset). The window backend installs it once a GL context is
// current; it draws in Render(), after every producer of the RenderQueue
// (particles in LateUpdate, UI systems with an order below kRenderOrder).
//
// A frame, into an offscreen target that is then shown:
//   clear to RenderWorld::clearColor (with fog on, a sky that fades to the fog
//   colour at the horizon); opaque mesh batches (one instanced draw
//   per mesh + material, directional light, ambient, linear fog); sprites;
//   transparent and additive batches far to near; billboards; then the UI
//   draw list and the overlay in screen pixels; then copied to the window's
//   back buffer, ready for the backend's swap.
// GPU copies of meshes and images are made on first use and remade when their
// `version` moves; they live in Mesh::gpu / Image::gpu. Main thread only, with
// the context current.
//
// The pieces live in render/gl/: the GLSL (ShaderSources) and its programs
// (GlShaders), the frame target (GlFrameTarget), and the passes (GlMeshPass
// for opaque and blended mesh batches, GlSpritePass for sprites and particle
// billboards, GlUiPass for the sky and the UI lists); this class orders them.

#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/storage/Image.h"

namespace eng {

struct RenderStats {
    int drawCalls = 0;  // glDraw* calls in the last frame
    int meshBatches = 0;
    int meshInstances = 0;
    int sprites = 0;
    int billboards = 0;
};

class GlRenderer : public EngineSystem {
  public:
    static constexpr int kRenderOrder = 800;

    GlRenderer();
    ~GlRenderer() override;
    // False when the shaders did not build (logged); such a renderer draws nothing.
    bool ok() const;

    void Render() override;
    int order() const override { return kRenderOrder; }

    // The last frame drawn: RGBA, rows top to bottom; nullopt before the first.
    std::optional<Image> ReadFrame() const;
    const RenderStats& stats() const { return stats_; }
    // Waits until the GPU has finished the frame (benchmarks time whole frames with it).
    void Finish() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace eng
