/*
 * Draws coloured and textured quads in pixel coordinates through the shared quad buffer. DrawSky
 * builds a small draw list of its own from the camera and fog, then hands it to DrawUi, so both
 * take the same path. DrawUi copies the list into the buffer, uploads it, sets a top-left
 * orthographic projection and walks the batches, changing scissor and texture as it goes.
 */
#include "platform/render/gl/GlUiPass.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/GlQuadBuffer.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTextureCache.h"

namespace eng {

GlUiPass::GlUiPass(const QuadProgram& program, GlQuadBuffer& quads, GlTextureCache& textures)
    : program_(program), quads_(quads), textures_(textures) {}

void GlUiPass::DrawSky(const Camera& cam, const RenderWorld& world, int width, int height,
                       RenderStats& stats) {
    Vec3 forward = cam.transform().forward();
    Vec3 flat(forward.x, 0.0f, forward.z);
    // Looking straight up or down leaves no level direction to normalise, so no sky is drawn and
    // the clear colour stays.
    if (!world.fog.enabled || glm::length(flat) < 1e-3f) {
        return;
    }
    // A point far ahead at eye height stands in for the horizon.
    Vec3 horizonPoint = cam.position() + glm::normalize(flat) * 1000.0f;
    Vec3 s = cam.WorldToScreenPoint(horizonPoint);
    auto w = static_cast<float>(width);
    auto h = static_cast<float>(height);
    // Screen y is measured from the bottom, hence h - s.y. Clamping keeps the quads on screen: at
    // 0 the fog colour fills the view, at h the fade reaches the bottom edge.
    float horizon = Mathf::Clamp(h - s.y, 0.0f, h);  // from the top
    float band = h * 0.45f;                          // how far above the horizon the fade reaches
    Color top = world.clearColor;
    Color fog = world.fog.color;
    // When the horizon is nearer the top than the band is tall, the fade is cut off partway. With
    // h = 1000 the band is 450, and a horizon at 225 starts the top edge half faded.
    float topT = Mathf::Clamp01(horizon / band);
    Color atTop = LerpColor(fog, top, topT);
    UiDrawList sky;
    Vec4 uv(0, 0, 1, 1);
    Vec2 upper[4] = {{0, 0}, {w, 0}, {w, horizon}, {0, horizon}};
    sky.AddQuad(nullptr, upper, uv, atTop);
    // The quad's lower corners take the fog colour.
    sky.vertices[2].color = fog;
    sky.vertices[3].color = fog;
    Vec2 lower[4] = {{0, horizon}, {w, horizon}, {w, h}, {0, h}};
    sky.AddQuad(nullptr, lower, uv, fog);
    // With h = 1000 and the horizon at 600, the fade runs from 150 to 600, and the cleared
    // background shows through above it.
    if (horizon > band) {
        // Above the fade the sky is the clear colour: split the upper quad at the band's top.
        float split = horizon - band;
        sky.vertices[0].position.y = split;
        sky.vertices[1].position.y = split;
        sky.vertices[0].color = top;
        sky.vertices[1].color = top;
    }
    DrawUi(sky, width, height, stats);
}

void GlUiPass::DrawUi(const UiDrawList& list, int width, int height, RenderStats& stats) {
    if (list.batches.empty() || list.indices.empty()) {
        return;
    }
    quads_.vertices.clear();
    quads_.indices.assign(list.indices.begin(), list.indices.end());
    for (const UiVertex& v : list.vertices) {
        quads_.vertices.push_back({Vec3(v.position, 0.0f), v.uv, v.color});
    }
    for (uint32_t& i : quads_.indices) {
        if (i >= quads_.vertices.size()) {
            i = 0;
        }
    }
    quads_.Upload();
    Mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    program_.SetFrame(ortho, Vec3(0.0f), FogSettings{}, false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiBatch& b : list.batches) {
        if (b.clip) {
            const Vec4& c = *b.clip;
            glEnable(GL_SCISSOR_TEST);
            // Clips are x, y, width, height from the top, while glScissor counts from the bottom:
            // at height 600, y 100 and height 50 give 450. Negative sizes become 0 because GL
            // rejects them and would keep the previous rectangle.
            glScissor(static_cast<GLint>(c.x),
                      static_cast<GLint>(static_cast<float>(height) - c.y - c.w),
                      static_cast<GLsizei>(std::max(c.z, 0.0f)),
                      static_cast<GLsizei>(std::max(c.w, 0.0f)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        textures_.Bind(b.texture.get(), false);
        // Keeps the range inside the buffer: with 12 indices, a batch starting at 6 and asking for
        // 12 draws 6.
        size_t first = std::min<size_t>(b.firstIndex, quads_.indices.size());
        size_t count = std::min<size_t>(b.indexCount, quads_.indices.size() - first);
        quads_.Draw(first, count, stats);
    }
    // A scissor left on would also crop later passes and clears.
    glDisable(GL_SCISSOR_TEST);
    GlQuadBuffer::Unbind();
}

}  // namespace eng
