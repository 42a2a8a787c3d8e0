#pragma once
// The screen-space passes, in pixels from the top left with depth off:
//   sky: with fog on, the sky fades from the clear colour overhead to the fog
//     colour at the horizon, so distant fogged ground meets a sky of the same
//     colour (drawn first, behind everything);
//   UI: a UiDrawList's batches in order, each with its texture and optional
//     clip rectangle (scissor), alpha-blended. An index past the list's
//     vertices draws a degenerate triangle instead of reading past the end.
// Main thread only, with the context current.

namespace eng {

struct QuadProgram;
struct RenderStats;
struct UiDrawList;
class Camera;
class GlQuadBuffer;
class GlTextureCache;
class RenderWorld;

class GlUiPass {
  public:
    GlUiPass(const QuadProgram& program, GlQuadBuffer& quads, GlTextureCache& textures);

    void DrawSky(const Camera& cam, const RenderWorld& world, int width, int height,
                 RenderStats& stats);
    void DrawUi(const UiDrawList& list, int width, int height, RenderStats& stats);

  private:
    const QuadProgram& program_;
    GlQuadBuffer& quads_;
    GlTextureCache& textures_;
};

}  // namespace eng
