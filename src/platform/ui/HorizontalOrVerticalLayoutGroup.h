#pragma once
// HorizontalOrVerticalLayoutGroup: the shared rules of HorizontalLayoutGroup
// (children side by side, left to right) and VerticalLayoutGroup (stacked,
// top to bottom), inside `padding`, `spacing` apart.
//
// Along the stacking axis each child gets its preferred size when there is
// room (between minimum and preferred when there is not), and room left over
// goes to children by their flexible size; with none flexible the row sits
// where childAlignment puts it. Across, each child fills the inner size when
// flexible, else takes its preferred size (never below its minimum), placed
// by childAlignment.
//
// childControlWidth / childControlHeight: the group sets the children's size
// on that axis from their layout sizes (see ILayoutElement.h); off, a child
// keeps its own size (sizeDelta) and that is also what it counts as.
// childForceExpandWidth / childForceExpandHeight: every child counts as
// flexible (at least 1) on that axis, so spare room is shared out (children
// whose size the group does not control are spread over it instead).

#include "platform/ui/LayoutGroup.h"

namespace eng {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void CalculateLayoutInput(int axis, const UiRect& rect,
                              const std::vector<LayoutChild>& children) override;
    void SetLayout(int axis, const UiRect& rect, const std::vector<LayoutChild>& children) override;
    bool ControlsChildSize(int axis) const override {
        return axis == 0 ? childControlWidth : childControlHeight;
    }
    void AddLayoutInputs(LayoutInputs& inputs) const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    // The sizes the group counts for `child` along `axis`.
    LayoutSizes ChildSizes(const LayoutChild& child, int axis) const;
    bool vertical_;
};

}  // namespace eng
