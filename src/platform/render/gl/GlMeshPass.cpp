/*
 * Draws batches with one instanced call each. Draw first gathers the matrices and colours of the
 * matching batches into a single stream buffer, then walks the batches again, pointing the
 * instance attributes at each one's slice. The two walks must pick the same batches in the same
 * order, because a running instance count is all that links a batch to its slice. Upload supplies
 * each mesh's vertex array and refreshes its buffers on demand. Create has to run before the first
 * Draw.
 */
#include "platform/render/gl/GlMeshPass.h"

#include <epoxy/gl.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTextureCache.h"
#include "platform/render/gl/GlVertexAttrib.h"

namespace eng {
namespace {

// Per-instance data follows the mesh's own attributes (0..2): 8 vec4 attributes
// (model matrix, normal matrix, colour), as the mesh shader declares them.
constexpr GLuint kInstanceAttrib = 3;
// Four for the model matrix, three for the normal matrix and one for colour, taking locations 3 to
// 10.
constexpr GLuint kInstanceAttribCount = 8;

}  // namespace

// The GL objects of one mesh, held through Mesh::gpu. `owner` is only compared, not dereferenced.
struct GlMeshPass::GpuMesh {
    uint64_t context = 0;
    const void* owner = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    ~GpuMesh() {
        // In another context the same names may belong to unrelated objects, so they are deleted
        // only while their own context is live.
        if (GlContext::IsLive(context)) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
        }
    }
};

GlMeshPass::GlMeshPass(uint64_t context, const MeshProgram& program, GlTextureCache& textures)
    : context_(context), program_(program), textures_(textures) {}

void GlMeshPass::Create() {
    glGenBuffers(1, &instanceBuffer_);
}

void GlMeshPass::Release() {
    glDeleteBuffers(1, &instanceBuffer_);
    instanceBuffer_ = 0;
}

GlMeshPass::GpuMesh* GlMeshPass::Upload(const Mesh& m) {
    // The cast is unchecked: Mesh::gpu must hold nothing but a GpuMesh when it reaches this pass.
    auto gpu = std::static_pointer_cast<GpuMesh>(m.gpu);
    // A copied Mesh can carry the original's pointer. The owner test gives the copy its own
    // buffers, so uploading one does not overwrite the other.
    if (!gpu || gpu->context != context_ || gpu->owner != &m) {
        gpu = std::make_shared<GpuMesh>();
        gpu->context = context_;
        gpu->owner = &m;
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ibo);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        auto stride = static_cast<int>(sizeof(Vertex));
        FloatAttrib(0, 3, stride, offsetof(Vertex, position));
        FloatAttrib(1, 3, stride, offsetof(Vertex, normal));
        FloatAttrib(2, 2, stride, offsetof(Vertex, uv));
        // The index buffer binding is stored in the vertex array, so it has to be made while that
        // array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
        for (GLuint i = 0; i < kInstanceAttribCount; ++i) {
            glEnableVertexAttribArray(kInstanceAttrib + i);
            // A divisor of 1 advances the attribute once per instance, not per vertex. The
            // pointers are left to Draw, since the slice differs between draws.
            glVertexAttribDivisor(kInstanceAttrib + i, 1);
        }
        glBindVertexArray(0);
        m.gpu = gpu;
        // The new buffers are empty, so the version recorded for earlier ones no longer applies.
        m.gpuVersion = 0;
    }
    if (m.gpuVersion != m.version) {
        // Binding the vertex array also brings back this mesh's index buffer, which the second
        // glBufferData fills.
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        gpu->indexCount = static_cast<GLsizei>(m.indices.size());
        m.gpuVersion = m.version;
        // With 4 vertices the valid indices are 0 to 3, so a 4 stops the mesh from drawing. The
        // scan runs only on upload, and since the version is already recorded, the error is logged
        // once per version and not every frame.
        for (uint32_t i : m.indices) {
            if (i >= m.vertices.size()) {
                Log::Error("renderer: mesh '{}' has index {} past its {} vertices; it is not drawn",
                           m.name, i, m.vertices.size());
                gpu->indexCount = 0;
                break;
            }
        }
    }
    return gpu.get();
}

void GlMeshPass::Draw(const std::vector<DrawBatch>& batches, bool blended, const Mat4& viewProj,
                      const Vec3& eye, const RenderWorld& world, RenderStats& stats) {
    const MeshProgram& mesh = program_;
    // Makes the program current, so it must come before the uniform calls below.
    mesh.SetFrame(viewProj, eye, world.fog, true);
    glUniform3f(mesh.ambient, world.ambient.r, world.ambient.g, world.ambient.b);
    Light* light = Light::main();
    Vec3 dir = light ? SafeNormalize(light->direction()) : Vec3(0, -1, 0);
    Color lc = light ? light->color * light->intensity : Colors::Black;
    glUniform3f(mesh.lightDir, dir.x, dir.y, dir.z);
    glUniform3f(mesh.lightColor, lc.r, lc.g, lc.b);

    // The attribute offsets below step through InstanceData one Vec4 at a time, which works only
    // if it is exactly eight of them with no padding.
    static_assert(sizeof(InstanceData) == kInstanceAttribCount * sizeof(Vec4));
    // Every batch's instances go into one buffer; each draw points at its slice.
    instances_.clear();
    for (const DrawBatch& b : batches) {
        if (b.blended() != blended) {
            continue;
        }
        for (const DrawInstance& instance : b.instances) {
            const Mat4& m = instance.model;
            InstanceData d;
            for (int c = 0; c < 4; ++c) {
                d.model[c] = m[c];
            }
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a
            // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1).
            glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
            for (int c = 0; c < 3; ++c) {
                d.normal[c] = Vec4(n[c], 0.0f);
            }
            d.color = instance.color;
            instances_.push_back(d);
        }
    }
    if (instances_.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                 instances_.data(), GL_STREAM_DRAW);
    // Index of the current batch's first instance in the shared buffer. Batches of 3, 2 and 4
    // instances start at 0, 3 and 5.
    size_t first = 0;
    for (const DrawBatch& b : batches) {
        if (b.blended() != blended || b.instances.empty()) {
            continue;
        }
        const Material& mat = *b.material;
        if (blended) {
            // Additive materials add to what is behind them; the others cover it in proportion to
            // their alpha.
            glBlendFunc(GL_SRC_ALPHA, mat.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        glUniform3f(mesh.emission, mat.emission.r, mat.emission.g, mat.emission.b);
        glUniform1f(mesh.smoothness, Mathf::Clamp01(mat.smoothness));
        glUniform1i(mesh.unlit, mat.unlit ? 1 : 0);
        glUniform2f(mesh.texScale, mat.textureScale.x, mat.textureScale.y);
        textures_.Bind(mat.texture.get(), true);
        GpuMesh* gpu = Upload(*b.mesh);
        if (gpu->indexCount == 0) {
            // The skipped batch's instances are in the buffer all the same; without this step
            // later batches would read the wrong slices.
            first += b.instances.size();
            continue;
        }
        glBindVertexArray(gpu->vao);
        // Upload may have left the mesh's vertex buffer bound, and glVertexAttribPointer records
        // whichever buffer is bound at the call.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        for (GLuint i = 0; i < kInstanceAttribCount; ++i) {
            // With `first` at 3, attribute 1 starts at byte 3 * 128 + 16 = 400.
            size_t offset = first * sizeof(InstanceData) + i * sizeof(Vec4);
            glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset));
        }
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        ++stats.drawCalls;
        first += b.instances.size();
    }
    glBindVertexArray(0);
}

}  // namespace eng
