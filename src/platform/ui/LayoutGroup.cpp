/*
 * Shared placement arithmetic for layout groups: alignment becomes a fraction, the fraction a
 * start offset, and the offset an anchored position.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace eng {

void LayoutGroup::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void LayoutGroup::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

// Reads the value as a three-by-three grid, row by row: 5 gives 1.0 on x and 0.5 on y.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required, const UiRect& rect) const {
    float surplus = rect.size()[axis] - (required + PaddingAlong(axis));
    return PaddingStart(axis) + surplus * AlignmentOnAxis(axis);
}

// The size goes first because the position is computed from sizeDelta.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.sizeDelta[axis] = size;
    SetChildAlongAxis(child, axis, pos);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    child.anchorMin = child.anchorMax = Vec2(0.0f, 1.0f);
    float size = child.sizeDelta[axis];
    child.anchoredPosition[axis] =
        axis == 0 ? pos + size * child.pivot.x : -pos - size * (1.0f - child.pivot.y);
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    totals_[axis == 0 ? 0 : 1] = LayoutSizes{min, std::max(min, preferred), flexible};
}

}  // namespace eng
