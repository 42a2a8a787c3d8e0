/*
 * Measures and places children in a single row or column. CalculateLayoutInput stores the group's
 * totals for an axis, and SetLayout later reads them back to share out the room, so it must run
 * second, with the same children. Both take each child's sizes from ChildSizes, which keeps
 * measuring and placing in agreement.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

namespace eng {

namespace {

// Clamp that never asserts: a minimum above the maximum wins.
float ClampTo(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const LayoutChild& child, int axis) const {
    LayoutSizes s;
    if (ControlsChildSize(axis)) {
        s = child.sizes;
    } else {
        s.min = s.preferred = child.rect->sizeDelta[axis];
        s.flexible = 0.0f;
    }
    // Applies to uncontrolled children too: their slot grows while their own size stays.
    if (axis == 0 ? childForceExpandWidth : childForceExpandHeight) {
        s.flexible = std::max(s.flexible, 1.0f);
    }
    return s;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(
    int axis, const UiRect&, const std::vector<LayoutChild>& children) {
    float padding = PaddingAlong(axis);
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True for x in a vertical group and for y in a horizontal one: there the largest child
    // decides, otherwise the children add up.
    bool across = vertical_ != (axis == 1);
    for (const LayoutChild& child : children) {
        LayoutSizes s = ChildSizes(child, axis);
        if (across) {
            totalMin = std::max(totalMin, s.min + padding);
            totalPreferred = std::max(totalPreferred, s.preferred + padding);
            totalFlexible = std::max(totalFlexible, s.flexible);
        } else {
            totalMin += s.min + spacing;
            totalPreferred += s.preferred + spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop adds a spacing after each child, so the last one comes off; an empty group keeps
    // just its padding.
    if (!across && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetTotals(axis, totalMin, totalPreferred, totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis, const UiRect& rect,
                                                const std::vector<LayoutChild>& children) {
    float size = rect.size()[axis];
    bool control = ControlsChildSize(axis);
    float alignment = AlignmentOnAxis(axis);
    bool across = vertical_ != (axis == 1);
    if (across) {
        float inner = size - PaddingAlong(axis);
        for (const LayoutChild& child : children) {
            LayoutSizes s = ChildSizes(child, axis);
            float required = ClampTo(inner, s.min, s.flexible > 0.0f ? size : s.preferred);
            float start = StartOffset(axis, required, rect);
            if (control) {
                SetChildAlongAxis(*child.rect, axis, start, required);
            } else {
                float offset = (required - child.rect->sizeDelta[axis]) * alignment;
                SetChildAlongAxis(*child.rect, axis, start + offset);
            }
        }
        return;
    }
    LayoutSizes total = GetLayoutSizes(axis);
    float pos = PaddingStart(axis);
    float perFlexible = 0.0f;
    float surplus = size - total.preferred;
    if (surplus > 0.0f) {
        if (total.flexible <= 0.0f) {
            // StartOffset adds the padding itself, so it is taken out of the total here.
            pos = StartOffset(axis, total.preferred - PaddingAlong(axis), rect);
        } else {
            // With size 100, spacing 10, no padding and preferred sizes 20 and 30, the surplus is
            // 40; two children of flexible 1 get 20 more each, ending at 40 and 50.
            perFlexible = surplus / total.flexible;
        }
    }
    float lerp = 0.0f;
    // Equal totals would divide by zero; lerp 0 then gives the minimum, which equals the preferred
    // size. With totals 40 and 80 in a size of 60, lerp is 0.5.
    if (total.min != total.preferred) {
        lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    for (const LayoutChild& child : children) {
        LayoutSizes s = ChildSizes(child, axis);
        float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(*child.rect, axis, pos, childSize);
        } else {
            // Aligns the child within its slot: 40 wide in a slot of 60 at alignment 0.5 moves it
            // by 10.
            float offset = (childSize - child.rect->sizeDelta[axis]) * alignment;
            SetChildAlongAxis(*child.rect, axis, pos + offset);
        }
        pos += childSize + spacing;
    }
}

// A new setting that affects layout must be added here, or changing it will not trigger a run.
void HorizontalOrVerticalLayoutGroup::AddLayoutInputs(LayoutInputs& inputs) const {
    for (int i = 0; i < 4; ++i) {
        inputs.Add(padding[i]);
    }
    inputs.Add(static_cast<int>(childAlignment));
    inputs.Add(spacing);
    inputs.Add(childControlWidth);
    inputs.Add(childControlHeight);
    inputs.Add(childForceExpandWidth);
    inputs.Add(childForceExpandHeight);
}

}  // namespace eng
