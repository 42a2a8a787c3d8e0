#pragma once
// GridLayoutGroup: places its layout children (see LayoutGroup.h) in a grid
// of equal cells, in child order, before they lay out themselves. It owns
// their anchors (top left), size (cellSize) and anchored position; their
// pivots are respected. A change of cellSize or any other setting (a
// tablet-shaped screen) takes effect the same frame.
//
// As a layout element it asks for the width of constraintCount columns
// (FixedColumnCount), of the columns its rows need (FixedRowCount) or of a
// square-ish grid (Flexible, at least one column), and the height of the rows
// its children fill at its width.

#include "platform/ui/LayoutGroup.h"

namespace eng {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public LayoutGroup {
    ENG_COMPONENT(GridLayoutGroup)

  public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInput(int axis, const UiRect& rect,
                              const std::vector<LayoutChild>& children) override;
    void SetLayout(int axis, const UiRect& rect, const std::vector<LayoutChild>& children) override;
    bool ControlsChildSize(int) const override { return true; }
    void AddLayoutInputs(LayoutInputs& inputs) const override;

  private:
    // Sets the children's rect fields for a group rectangle `rect` (local).
    void Arrange(const UiRect& rect, const std::vector<LayoutChild>& children);
};

}  // namespace eng
