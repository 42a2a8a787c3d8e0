#pragma once
// Graphic: the base of everything the UI draws (images, texts, meshes built by
// code).
//
// Meshes are built in the element's local space: the RectTransform's pivot is
// the origin, y points up, units are canvas units (see Canvas). A Graphic
// without a RectTransform on its object is neither drawn nor hit.
//
// UiSystem keeps each Graphic's mesh and calls OnPopulateMesh again only when
// the mesh may have changed: its rectangle changed, MeshInputsChanged()
// reports a change, or SetVerticesDirty() was called. The built-in graphics
// watch their own fields (colour, sprite, fill, text, ...), so game code just
// sets them. A subclass with state of its own either overrides
// MeshInputsChanged or calls SetVerticesDirty when that state changes. The
// tint and canvas-group alpha multiply the kept mesh when it is drawn and
// never rebuild it. While the UI does not draw (headless) no mesh is built.
//
// Subclasses that override OnEnable or OnDisable call the Graphic versions:
// they tell the canvas that its contents changed.
//
// A VertexHelper may switch texture between parts of one mesh (texts spread
// over several glyph atlas pages do).

#include <memory>
#include <optional>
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
    // Ends each part before the triangle holding its first index past the
    // vertices; true when any was cut.
    bool DropBrokenIndices();

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Part>& parts() const { return parts_; }

  private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Part> parts_;
};

namespace detail {
// A Graphic's mesh as UiSystem last built and placed it. A copy starts empty.
struct GraphicMesh {
    VertexHelper local;  // as OnPopulateMesh built it
    UiRect rect;         // the rectangle it was built for
    bool built = false;
    // The mesh on screen: pixels, origin top left, colours multiplied.
    std::vector<UiVertex> placed;
    Mat4 matrix{0.0f};  // local to screen (overlay) or to clip space (world space)
    Color multiply{0.0f};
    Vec2 screen{0.0f};
    bool placedValid = false;

    GraphicMesh() = default;
    GraphicMesh(const GraphicMesh&) {}
    GraphicMesh& operator=(const GraphicMesh&) {
        built = placedValid = false;
        return *this;
    }
};
}  // namespace detail

class Graphic : public Component {
  public:
    Color color = Colors::White;
    // Takes part in hit-testing (a click on it stops at it).
    bool raycastTarget = true;

    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual std::shared_ptr<Image> mainTexture() const { return nullptr; }
    // True when anything the mesh is built from, other than the rectangle,
    // changed since the last call (the first call is true). The base watches
    // `color` and mainTexture().
    virtual bool MeshInputsChanged();

    // Multiplies `color` when drawn; buttons use it for their pressed look so
    // that code setting `color` is not overwritten.
    void SetTint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }
    // The mesh is built again before it is next drawn.
    void SetVerticesDirty() { mesh_.built = false; }
    void SetAllDirty() { SetVerticesDirty(); }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The root canvas it was last laid out under; may be null.
    Canvas* canvas() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine bookkeeping, for UiSystem.
    void SetCanvasInternal(Canvas* canvas);
    detail::GraphicMesh& meshInternal() { return mesh_; }

  protected:
    // The local rectangle of its RectTransform (empty without one).
    UiRect GetPixelAdjustedRect() const;
    // Stores `now` in `seen`; true when it differs (or nothing was seen yet).
    template <class T>
    static bool Exchange(std::optional<T>& seen, const T& now) {
        bool changed = !seen || !(*seen == now);
        seen = now;
        return changed;
    }

  private:
    struct Seen {
        Color color;
        const Image* texture;
        bool operator==(const Seen&) const = default;
    };
    Color tint_ = Colors::White;
    Ref<Canvas> canvas_;
    detail::GraphicMesh mesh_;
    std::optional<Seen> seen_;
};

}  // namespace eng
