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

float DistanceSq(const Mat4& m, const Vec3& p) {
    Vec3 d = Vec3(m[3]) - p;
    return glm::dot(d, d);
}

}  // namespace

bool DrawBatch::blended() const {
    return material && (material->transparent || material->additive);
}

const Material& DefaultMaterial() {
    static const std::shared_ptr<Material> m =
        Material::Create("Default", Color(0.8f, 0.8f, 0.8f, 1.0f));
    return *m;
}

std::vector<DrawItem> GatherMeshDraws(const RenderWorld& world) {
    std::vector<DrawItem> items;
    items.reserve(world.meshRenderers().size());
    for (const MeshRenderer* r : world.meshRenderers()) {
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) {
            continue;
        }
        const Material* m = r->sharedMaterial();
        items.push_back(
            {filter->mesh.get(), m ? m : &DefaultMaterial(), r->transform().localToWorldMatrix()});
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
        auto [it, added] = index.try_emplace({item.mesh, material}, batches.size());
        if (added) {
            batches.push_back(DrawBatch{item.mesh, material, {}});
        }
        batches[it->second].instances.push_back(item.model);
    }
    return batches;
}

void SortForDrawing(std::vector<DrawBatch>& batches, const Vec3& cameraPosition) {
    for (DrawBatch& b : batches) {
        if (b.blended()) {
            std::sort(b.instances.begin(), b.instances.end(), [&](const Mat4& x, const Mat4& y) {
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
            return x.material < y.material;
        }
        return farthest(x) > farthest(y);
    });
}

}  // namespace eng
