#pragma once
// The mesh passes: every DrawBatch is one instanced draw of its mesh with its
// material, each instance in its own colour (DrawInstance::color), lit by the main light and the
// ambient colour, with linear fog. The opaque pass draws the batches that are neither transparent
// nor additive; the blended pass draws the others, in the order given (far to near after
// SortForDrawing), alpha-blended or added.
//
// GPU copies of meshes are made on first draw and remade when the mesh's
// `version` moves (kept in Mesh::gpu, told apart from a copied Mesh's by
// owner). A mesh with an index past its vertices is logged and not drawn.
// Main thread only, with the context current; the caller sets depth, cull and
// blend state.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct DrawBatch;
struct MeshProgram;
struct RenderStats;
class GlTextureCache;
class Mesh;
class RenderWorld;

class GlMeshPass {
  public:
    GlMeshPass(uint64_t context, const MeshProgram& program, GlTextureCache& textures);
    void Create();
    void Release();

    void Draw(const std::vector<DrawBatch>& batches, bool blended, const Mat4& viewProj,
              const Vec3& eye, const RenderWorld& world, RenderStats& stats);

  private:
    struct InstanceData {
        Vec4 model[4];
        Vec4 normal[3];
        Color color;
    };
    struct GpuMesh;
    GpuMesh* Upload(const Mesh& m);

    uint64_t context_;
    const MeshProgram& program_;
    GlTextureCache& textures_;
    unsigned instanceBuffer_ = 0;
    std::vector<InstanceData> instances_;
};

}  // namespace eng
