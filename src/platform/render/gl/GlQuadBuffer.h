#pragma once
// Streamed quad geometry for the quad program (sprites, billboards, sky and
// UI): a pass fills `vertices` and `indices`, uploads them once and draws
// index ranges of them. Vertex layout (locations 0, 1, 2): position, uv,
// colour. Main thread only, with the context current.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct RenderStats;

struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

class GlQuadBuffer {
  public:
    void Create();
    void Release();

    void Clear();
    // Corners bottom-left, bottom-right, top-right, top-left; uv is u0, v0,
    // u1, v1 with v from the image's top.
    void AddQuad(const Vec3 corners[4], const Vec4& uv, const Color& color);
    // Sends the geometry to the GPU and leaves the buffer's vertex array bound.
    void Upload();
    // Draws `count` indices from `firstIndex` (one draw call; none when empty).
    void Draw(size_t firstIndex, size_t count, RenderStats& stats) const;
    static void Unbind();

    std::vector<QuadVertex> vertices;
    std::vector<uint32_t> indices;

  private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace eng
