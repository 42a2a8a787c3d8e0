/*
 * Gathers quads in CPU vectors and draws them from one vertex array. Create runs once; a pass then
 * goes through Clear, AddQuad, Upload, Draw and Unbind. Draw binds nothing itself and relies on
 * the vertex array that Upload leaves bound.
 */
#include "platform/render/gl/GlQuadBuffer.h"

#include <epoxy/gl.h>

#include "platform/render/GlRenderer.h"
#include "platform/render/gl/GlVertexAttrib.h"

namespace eng {

void GlQuadBuffer::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto stride = static_cast<int>(sizeof(QuadVertex));
    FloatAttrib(0, 3, stride, offsetof(QuadVertex, position));
    FloatAttrib(1, 2, stride, offsetof(QuadVertex, uv));
    FloatAttrib(2, 4, stride, offsetof(QuadVertex, color));
    // Stored in the vertex array, so Upload can fill the index buffer without binding it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
}

void GlQuadBuffer::Release() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    vao_ = vbo_ = ibo_ = 0;
}

void GlQuadBuffer::Clear() {
    vertices.clear();
    indices.clear();
}

void GlQuadBuffer::AddQuad(const Vec3 corners[4], const Vec4& uv, const Color& color) {
    auto base = static_cast<uint32_t>(vertices.size());
    // The bottom corners take the larger-v end, `uv.w`, because v runs down from the image's top:
    // a uv of (0, 0, 1, 1) gives corner 0 (0, 1) and corner 3 (0, 0).
    vertices.push_back({corners[0], {uv.x, uv.w}, color});
    vertices.push_back({corners[1], {uv.z, uv.w}, color});
    vertices.push_back({corners[2], {uv.z, uv.y}, color});
    vertices.push_back({corners[3], {uv.x, uv.y}, color});
    // Two triangles share the diagonal from corner 0 to corner 2. A second quad has base 4 and
    // adds 4, 5, 6, 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void GlQuadBuffer::Upload() {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
}

void GlQuadBuffer::Draw(size_t firstIndex, size_t count, RenderStats& stats) const {
    if (count == 0) {
        return;
    }
    // The last argument is a byte offset into the bound index buffer: index 6 becomes byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)));
    ++stats.drawCalls;
}

void GlQuadBuffer::Unbind() {
    glBindVertexArray(0);
}

}  // namespace eng
