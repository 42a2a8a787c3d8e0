#pragma once
// UiMesh: a Graphic whose geometry code supplies, in local space (pivot at
// the origin, y up, canvas units). Either fill `quads` (four UiVertex per
// quad, corners in order around the quad) or set `populate` to build the
// mesh each frame it is drawn; `texture` may be null (plain colour). Vertex
// colours are multiplied by `color`. Changed quads are seen and redrawn. For
// effects with their own logic (UI particles) subclass Graphic and override
// OnPopulateMesh (and MeshInputsChanged) instead.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Graphic.h"

namespace eng {

class UiMesh : public Graphic {
    ENG_COMPONENT(UiMesh)

  public:
    std::shared_ptr<Image> texture;
    std::vector<UiVertex> quads;
    std::function<void(VertexHelper&)> populate;

    UiMesh() { raycastTarget = false; }
    void OnPopulateMesh(VertexHelper& vh) override;
    std::shared_ptr<Image> mainTexture() const override { return texture; }
    bool MeshInputsChanged() override;

  private:
    std::vector<UiVertex> seenQuads_;
    Color seenColor_{-1.0f};
    const Image* seenTexture_ = nullptr;
};

}  // namespace eng
