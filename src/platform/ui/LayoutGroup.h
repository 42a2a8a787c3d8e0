#pragma once
// LayoutGroup: the base of the components that place their children
// (HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup). A group
// arranges its layout children: the active child objects with a
// RectTransform, in child order, except those whose LayoutElement has
// ignoreLayout. It owns their anchors (top left) and their anchored
// position, and their size where it controls it; the children's pivots are
// respected. Inactive children take no space.
//
// Layouts run when their inputs change, not every frame (see
// LayoutRebuilder.h): a child added, removed, activated or deactivated, the
// group's rectangle resized, a setting of the group or a size input of a
// child (text, sprite, LayoutElement, a size the group does not control)
// changed. Between runs the children keep what the group gave them.
//
// A group is also a layout element: it reports the minimum, preferred and
// flexible size its children need, so groups nest and a ContentSizeFitter
// can size the group to its content.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace eng {

// One child of a group, with its sizes along the axis being laid out (every
// field resolved, none negative).
struct LayoutChild {
    RectTransform* rect = nullptr;
    LayoutSizes sizes;
};

class LayoutGroup : public Component, public ILayoutElement {
  public:
    Vec4 padding{0.0f};  // left, right, top, bottom
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Works out the group's own sizes along `axis` from its children's
    // (children first: nested groups have done theirs). `rect` is the group's
    // rectangle as it stands (its width is final when the height is asked).
    virtual void CalculateLayoutInput(int axis, const UiRect& rect,
                                      const std::vector<LayoutChild>& children) = 0;
    // Places the children along `axis` inside the group's rectangle `rect`.
    virtual void SetLayout(int axis, const UiRect& rect,
                           const std::vector<LayoutChild>& children) = 0;
    // True when it sets its children's size along `axis`.
    virtual bool ControlsChildSize(int axis) const = 0;

    LayoutSizes GetLayoutSizes(int axis) override { return totals_[axis == 0 ? 0 : 1]; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // 0 at the left/top .. 1 at the right/bottom, from childAlignment.
    float AlignmentOnAxis(int axis) const;
    float PaddingAlong(int axis) const {
        return axis == 0 ? padding.x + padding.y : padding.z + padding.w;
    }
    float PaddingStart(int axis) const { return axis == 0 ? padding.x : padding.z; }
    // Where content `required` long (padding excluded) starts in `rect`, by alignment.
    float StartOffset(int axis, float required, const UiRect& rect) const;
    // Puts the child `pos` from the group's left (x) or top (y) edge with size `size`.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    // The same, keeping the child's size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    void SetTotals(int axis, float min, float preferred, float flexible);

  private:
    LayoutSizes totals_[2];
};

}  // namespace eng
