/*
 * Turns the world's mesh renderers into an ordered list of instanced draws. GatherMeshDraws culls
 * and lists them, BuildDrawBatches merges items that share mesh and material, and SortForDrawing
 * puts the batches in drawing order. Items and batches hold raw pointers, so they are valid only
 * while those meshes and materials live.
 */
#include "platform/render/DrawBatches.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace eng {
namespace {

struct PairHash {
    size_t operator()(const std::pair<const Mesh*, const Material*>& p) const {
        size_t a = std::hash<const void*>()(p.first);
        size_t b = std::hash<const void*>()(p.second);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

// Measures to the object's origin, the translation column of its matrix. Squared distances order
// the same way as distances and save the root.
float DistanceSq(const DrawInstance& instance, const Vec3& p) {
    Vec3 d = Vec3(instance.model[3]) - p;
    return glm::dot(d, d);
}

}  // namespace

bool DrawBatch::blended() const {
    return material && (material->transparent || material->additive);
}

const Material& DefaultMaterial() {
    // Built on first use and kept for the program's life, so its address is stable and renderers
    // without a material share batches.
    static const std::shared_ptr<Material> m =
        Material::Create("Default", Color(0.8f, 0.8f, 0.8f, 1.0f));
    return *m;
}

// A point is in view when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
// minus another row: left, right, bottom, top, near, far.
Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix combined (Gribb and Hartmann); GLM stores columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    f.planes[5] = row(3) - row(2);
    for (Vec4& p : f.planes) {
        float len = glm::length(Vec3(p));
        // Unit normals make the plane test yield a true distance, which IntersectsSphere compares
        // with a radius.
        if (len > 0.0f) {
            p /= len;
        }
    }
    return f;
}

bool Frustum::IntersectsSphere(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes) {
        // Only a sphere wholly behind one plane is rejected: with radius 2, a centre 1.5 behind is
        // kept and one 2.5 behind is dropped. Some spheres just outside a corner still pass.
        if (glm::dot(Vec3(p), centre) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

std::vector<DrawItem> GatherMeshDraws(const RenderWorld& world, const Frustum* view) {
    std::vector<DrawItem> items;
    items.reserve(world.meshRenderers().size());
    // Bounding spheres (centre, radius) of the frame's meshes, worked out once per mesh.
    std::unordered_map<const Mesh*, Vec4> spheres;
    for (const MeshRenderer* r : world.meshRenderers()) {
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) {
            continue;
        }
        const Mat4& model = r->transform().localToWorldMatrix();
        if (view) {
            auto [it, added] = spheres.try_emplace(filter->mesh.get());
            if (added) {
                Bounds b = filter->mesh->bounds();
                it->second = Vec4(b.center, glm::length(b.extents));
            }
            // The largest axis scale keeps the sphere around a mesh stretched unevenly: radius 2
            // at scale (1, 3, 1) becomes 6.
            float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                    glm::length(Vec3(model[2]))});
            Vec3 centre(model * Vec4(Vec3(it->second), 1.0f));
            if (!view->IntersectsSphere(centre, it->second.w * scale)) {
                continue;
            }
        }
        const Material* m = r->sharedMaterial();
        items.push_back({filter->mesh.get(), m ? m : &DefaultMaterial(), model, r->drawColor()});
    }
    return items;
}

std::vector<DrawBatch> BuildDrawBatches(const std::vector<DrawItem>& items) {
    std::vector<DrawBatch> batches;
    std::unordered_map<std::pair<const Mesh*, const Material*>, size_t, PairHash> index;
    for (const DrawItem& item : items) {
        if (!item.mesh) {
            continue;
        }
        const Material* material = item.material ? item.material : &DefaultMaterial();
        // The map holds positions, not pointers, because push_back may move the batches. Items A,
        // B, A make two batches, and the third item joins batch 0.
        auto [it, added] = index.try_emplace({item.mesh, material}, batches.size());
        if (added) {
            batches.push_back(DrawBatch{item.mesh, material, {}});
        }
        batches[it->second].instances.push_back({item.model, item.color});
    }
    return batches;
}

void SortForDrawing(std::vector<DrawBatch>& batches, const Vec3& cameraPosition) {
    // Instances are sorted before the batches because farthest() reads the first instance as the
    // most distant one.
    for (DrawBatch& b : batches) {
        if (b.blended()) {
            std::sort(b.instances.begin(), b.instances.end(),
                      [&](const DrawInstance& x, const DrawInstance& y) {
                          return DistanceSq(x, cameraPosition) > DistanceSq(y, cameraPosition);
                      });
        }
    }
    auto farthest = [&](const DrawBatch& b) {
        return b.instances.empty() ? 0.0f : DistanceSq(b.instances.front(), cameraPosition);
    };
    std::stable_sort(batches.begin(), batches.end(), [&](const DrawBatch& x, const DrawBatch& y) {
        if (x.blended() != y.blended()) {
            return !x.blended();
        }
        if (!x.blended()) {
            // Comparing addresses only brings equal materials together; the stable sort keeps
            // their batches in the order they were built.
            return x.material < y.material;
        }
        return farthest(x) > farthest(y);
    });
}

}  // namespace eng
