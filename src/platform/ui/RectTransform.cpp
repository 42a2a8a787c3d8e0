/*
 * Turns anchors, pivot and size offsets into a pivot-relative rectangle plus a Transform position,
 * and answers corner and hit-test queries from them. Layout remembers the position it wrote, so
 * its next run can tell a direct Transform move from its own output. The root setters fill the
 * rectangle without a parent and drop that memory. Queries combine the rectangle of the last
 * layout with the Transform's matrices, so a changed sizeDelta shows up in them only after another
 * layout.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void RectTransform::Layout(const UiRect& parent) {
    Transform& t = transform();
    Vec3 local = t.localPosition();
    Vec2 boxMin = parent.min() + anchorMin * parent.size();
    Vec2 boxMax = parent.min() + anchorMax * parent.size();
    Vec2 reference = boxMin + (boxMax - boxMin) * pivot;
    // Someone moved the Transform since our last write: keep their move. A
    // move to another parent that kept the world position keeps it too.
    if (hasWritten_ && (local.x != written_.x || local.y != written_.y)) {
        // written_ was measured in the old parent's space, so a difference from it means nothing
        // here; the offset is rebuilt from the new anchor reference instead.
        if (t.parent() != writtenParent_) {
            anchoredPosition = Vec2(local.x, local.y) - reference;
        } else {
            anchoredPosition += Vec2(local.x, local.y) - written_;
        }
    }
    Vec2 size = (boxMax - boxMin) + sizeDelta;
    Vec2 point = reference + anchoredPosition;
    // The pivot is the local origin: pivot 0.25 and width 200 give x from -50 to 150.
    rect_ = UiRect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Skips the Transform write when the position is already right.
    if (!hasWritten_ || point != written_) {
        t.SetLocalPosition(Vec3(point, local.z));
    }
    written_ = point;
    writtenParent_ = t.parent();
    hasWritten_ = true;
}

void RectTransform::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void RectTransform::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

void RectTransform::SetRootRect(Vec2 size) {
    anchorMin = anchorMax = pivot = Vec2(0.5f);
    anchoredPosition = Vec2(0.0f);
    sizeDelta = size;
    rect_ = UiRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    // Makes the next Layout write its position afresh instead of reading the difference from an
    // old one as a move.
    hasWritten_ = false;
}

void RectTransform::SetWorldRootRect() {
    rect_ = UiRect{-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    hasWritten_ = false;
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    const Mat4& m = transform().localToWorldMatrix();
    const Vec2 local[4] = {{rect_.x, rect_.y},
                           {rect_.x, rect_.y + rect_.height},
                           {rect_.x + rect_.width, rect_.y + rect_.height},
                           {rect_.x + rect_.width, rect_.y}};
    for (int i = 0; i < 4; ++i) {
        Vec4 w = m * Vec4(local[i], 0.0f, 1.0f);
        out[i] = Vec2(w.x, w.y);
    }
}

UiRect RectTransform::GetScreenRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    Vec4 l = transform().worldToLocalMatrix() * Vec4(screen, 0.0f, 1.0f);
    return Vec2(l.x, l.y);
}

// Testing in local space makes rotation and scale count; points exactly on an edge are inside.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    return rect_.Contains(ScreenToLocal(screen));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) {
        return;
    }
    // The parent's size along the axis is what the anchors spread over.
    float parentSize = 0.0f;
    if (Transform* p = transform().parent()) {
        if (auto* prt = p->gameObject().GetComponent<RectTransform>()) {
            parentSize = axis == 0 ? prt->rect().width : prt->rect().height;
        }
    }
    // Inverts the size rule of Layout: anchors 0 to 1 in a 200-wide parent with size 150 give -50.
    // Without a parent rectangle the anchors add nothing.
    sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
}

void RectTransform::StretchToParent() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    anchoredPosition = Vec2(0.0f);
    sizeDelta = Vec2(0.0f);
}

GameObject* CreateUiObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::RectTransform, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta)
