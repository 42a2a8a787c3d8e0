#pragma once
// Grouping of mesh draws into instanced batches: every (mesh, material) pair
// becomes one batch holding the world matrix and colour of each of its users,
// so a crowd of hundreds built from a few meshes and shared materials costs a
// few draw calls, whatever instance colours its renderers carry. Pure CPU
// work, shared by the GL renderer and the tests.
//
// Order: opaque batches first (grouped by material, to limit state changes),
// then transparent and additive ones, farthest first from the camera position
// given to SortForDrawing, with their instances sorted far to near.

#include <vector>

#include "platform/core/Math.h"

namespace eng {

class Material;
class Mesh;
class RenderWorld;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    Color color = Colors::White;  // the renderer's drawColor()
};

struct DrawInstance {
    Mat4 model{1.0f};
    Color color = Colors::White;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<DrawInstance> instances;
    bool blended() const;  // transparent or additive
};

// The view volume of a camera, for skipping what it cannot see.
struct Frustum {
    Vec4 planes[6];  // inside where dot(plane.xyz, p) + plane.w >= 0
    static Frustum FromMatrix(const Mat4& viewProjection);
    bool IntersectsSphere(const Vec3& centre, float radius) const;
};

// The material used for renderers that have none.
const Material& DefaultMaterial();

// Every enabled MeshRenderer with a mesh in its MeshFilter, as draw items;
// with `view`, only those whose bounding sphere touches it.
std::vector<DrawItem> GatherMeshDraws(const RenderWorld& world, const Frustum* view = nullptr);
std::vector<DrawBatch> BuildDrawBatches(const std::vector<DrawItem>& items);
void SortForDrawing(std::vector<DrawBatch>& batches, const Vec3& cameraPosition);

}  // namespace eng
