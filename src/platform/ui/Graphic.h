#pragma once
// Graphic: the base of everything the UI draws (images, texts, meshes built by
// code). UiSystem asks each enabled Graphic under an active canvas for its
// mesh every frame it draws, in hierarchy order, so a Graphic never needs to
// mark itself dirty; SetVerticesDirty exists for code written that way and
// does nothing.
//
// Meshes are built in the element's local space: the RectTransform's pivot is
// the origin, y points up, units are canvas units (see Canvas). A Graphic
// without a RectTransform on its object is neither drawn nor hit.
//
// Subclass and override OnPopulateMesh (and mainTexture) for custom geometry;
// a VertexHelper may switch texture between parts of one mesh (texts spread
// over several glyph atlas pages do).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class Canvas;

class VertexHelper {
  public:
    struct Part {
        std::shared_ptr<Image> texture;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(const UiVertex& v) { vertices_.push_back(v); }
    void AddVert(Vec2 position, const Color& color, Vec2 uv) {
        vertices_.push_back({position, color, uv});
    }
    UiVertex GetUIVertex(int i) const { return vertices_[static_cast<size_t>(i)]; }
    void SetUIVertex(const UiVertex& v, int i) { vertices_[static_cast<size_t>(i)] = v; }
    void AddTriangle(int a, int b, int c);
    // Four vertices as one quad (triangles 0-1-2 and 2-3-0).
    void AddUIVertexQuad(const UiVertex quad[4]);
    // Later triangles use `texture` (the default is the Graphic's mainTexture).
    void SetTexture(std::shared_ptr<Image> texture);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Part>& parts() const { return parts_; }

  private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Part> parts_;
};

class Graphic : public Component {
  public:
    Color color = Colors::White;
    // Takes part in hit-testing (a click on it stops at it).
    bool raycastTarget = true;

    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual std::shared_ptr<Image> mainTexture() const { return nullptr; }

    // Multiplies `color` when drawn; buttons use it for their pressed look so
    // that code setting `color` is not overwritten.
    void SetTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }
    void SetVerticesDirty() {}
    void SetAllDirty() {}

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The root canvas it was last drawn or laid out under; may be null.
    Canvas* canvas() const;

    // Engine bookkeeping: set by UiSystem while it walks the canvas.
    void SetCanvasInternal(Canvas* canvas);

  protected:
    // The local rectangle of its RectTransform (empty without one).
    UiRect GetPixelAdjustedRect() const;

  private:
    Color tint_ = Colors::White;
    Ref<Canvas> canvas_;
};

}  // namespace eng
