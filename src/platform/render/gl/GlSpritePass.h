#pragma once
// The world-space quad passes, drawn with blending on and depth writes off:
//   sprites: every SpriteRenderer with an image, by sorting order and then
//     far to near along the view, unfogged (backdrops); consecutive sprites of
//     one image share a draw;
//   billboards: the RenderQueue's camera-facing quads (particles), one draw
//     per batch in submission order, alpha-blended or added, fogged.
// Main thread only, with the context current.

#include "platform/core/Math.h"

namespace eng {

struct QuadProgram;
struct RenderStats;
class GlQuadBuffer;
class GlTextureCache;
class RenderQueue;
class RenderWorld;

class GlSpritePass {
  public:
    GlSpritePass(const QuadProgram& program, GlQuadBuffer& quads, GlTextureCache& textures);

    void DrawSprites(const RenderWorld& world, const Mat4& viewProj, const Vec3& eye,
                     const Vec3& forward, RenderStats& stats);
    void DrawBillboards(const RenderQueue& queue, const RenderWorld& world, const Mat4& viewProj,
                        const Vec3& eye, const Quat& camRotation, RenderStats& stats);

  private:
    const QuadProgram& program_;
    GlQuadBuffer& quads_;
    GlTextureCache& textures_;
};

}  // namespace eng
