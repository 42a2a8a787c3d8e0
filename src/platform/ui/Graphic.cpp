/*
 * Collects the triangles of UI elements and supplies the default one, a coloured quad over the
 * element's rectangle. VertexHelper keeps one vertex list and one index list, with parts marking
 * which run of indices uses which texture. Graphic fills such a helper in OnPopulateMesh and
 * reports through MeshInputsChanged when its colour or texture differs from the last check.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
    parts_.clear();
}

void VertexHelper::SetTexture(std::shared_ptr<Image> texture) {
    if (!parts_.empty() && parts_.back().texture == texture) {
        return;
    }
    // The last part has no triangles yet, so it is given the new texture instead of leaving an
    // empty part behind.
    if (!parts_.empty() && parts_.back().indexCount == 0) {
        parts_.back().texture = std::move(texture);
        return;
    }
    parts_.push_back(Part{std::move(texture), static_cast<uint32_t>(indices_.size()), 0});
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    if (parts_.empty()) {
        parts_.push_back(Part{});
    }
    indices_.insert(indices_.end(),
                    {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
    parts_.back().indexCount += 3;
}

void VertexHelper::AddUIVertexQuad(const UiVertex quad[4]) {
    // Indices count from the start of the whole mesh, so quads can be appended after other
    // geometry.
    int base = currentVertCount();
    for (int i = 0; i < 4; ++i) {
        AddVert(quad[i]);
    }
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base + 2, base + 3, base);
}

bool VertexHelper::DropBrokenIndices() {
    bool cut = false;
    const auto count = static_cast<uint32_t>(vertices_.size());
    for (Part& part : parts_) {
        for (uint32_t i = 0; i < part.indexCount; ++i) {
            if (indices_[part.firstIndex + i] >= count) {
                // If index 7 is the first bad one, 7 - 1 = 6 indices stay, which is two triangles.
                // Later parts are still checked and keep their own firstIndex.
                part.indexCount = i - i % 3;  // whole triangles only
                cut = true;
                break;
            }
        }
    }
    return cut;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    UiRect r = GetPixelAdjustedRect();
    // Corners go bottom left, top left, top right, bottom right. y points up while v counts from
    // the top of the image, so the bottom edge gets v 1.
    UiVertex q[4] = {{{r.x, r.y}, color, {0, 1}},
                     {{r.x, r.y + r.height}, color, {0, 0}},
                     {{r.x + r.width, r.y + r.height}, color, {1, 0}},
                     {{r.x + r.width, r.y}, color, {1, 1}}};
    vh.AddUIVertexQuad(q);
}

bool Graphic::MeshInputsChanged() {
    // Asking also stores the current values, so a second call without a change returns false.
    // Textures are compared by address; new pixels in the same image do not count.
    return Exchange(seen_, Seen{color, mainTexture().get()});
}

void Graphic::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void Graphic::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

Canvas* Graphic::canvas() const {
    if (Canvas* c = canvas_.get()) {
        return c;
    }
    return GetComponentInParent<Canvas>();
}

void Graphic::SetCanvasInternal(Canvas* canvas) {
    canvas_ = canvas;
}

UiRect Graphic::GetPixelAdjustedRect() const {
    if (auto* rt = rectTransform()) {
        return rt->rect();
    }
    return {};
}

}  // namespace eng
