#pragma once
// GridLayoutGroup: places its active children (those with a RectTransform)
// in a grid of equal cells, in child order, before they lay out themselves.
// It owns their anchors (top left), size (cellSize) and anchored position;
// their pivots are respected. Runs every layout pass, so changing cellSize
// (a tablet-shaped screen) takes effect the same frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace eng {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public Component {
    ENG_COMPONENT(GridLayoutGroup)

  public:
    Vec4 padding{0.0f};  // left, right, top, bottom
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    // Sets the children's rect fields for a group rectangle `rect` (local).
    void Arrange(const UiRect& rect);
};

}  // namespace eng
