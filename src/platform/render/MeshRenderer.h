#pragma once
// MeshFilter holds the mesh of an object (the "mesh holder"); MeshRenderer
// draws it with its materials (one per submesh; the first is used for the
// whole mesh when there is one submesh). Both are plain data: the renderer
// gathers every enabled MeshRenderer on an active object each frame and draws
// same mesh + same material in one instanced call. A MeshRenderer without a
// MeshFilter (or with no mesh) draws nothing; one without a material draws
// with a plain light-grey default.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

class MeshFilter : public Component {
    ENG_COMPONENT(MeshFilter)
  public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Component {
    ENG_COMPONENT(MeshRenderer)
  public:
    MeshRenderer() = default;
    // A copy shares the original's materials but owns none of them: its own
    // material() makes a fresh copy instead of recolouring the original's.
    MeshRenderer(const MeshRenderer& other);

    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;

    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first call.
    Material& material();

    void SetInstanceColor(const Color& color) { instanceColor_ = color; }
    void ClearInstanceColor() { instanceColor_.reset(); }
    bool hasInstanceColor() const { return instanceColor_.has_value(); }
    // The colour it draws with: the instance colour, else its first material's
    // (the default material's when it has none).
    Color drawColor() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderWorld;

    std::optional<Color> instanceColor_;
    bool ownsFirstMaterial_ = false;
    // Where RenderWorld lists this renderer while it is enabled (a track holds
    // thousands; tearing one down must not search the list for each).
    size_t renderSlot_ = static_cast<size_t>(-1);
};

}  // namespace eng
