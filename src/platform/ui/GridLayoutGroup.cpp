/*
 * Places children in equal cells, ignoring their own sizes. CalculateLayoutInput reports how much
 * room the grid wants on one axis, and SetLayout passes on to Arrange, which picks the column and
 * row counts, aligns the block and writes each child's anchors, size and position. The height of a
 * Flexible grid depends on how many columns fit the width, so the width must be settled before
 * axis 1 is calculated.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"

namespace eng {

// nlohmann reads an unknown name as the first pair of the list, so the first entry also acts as
// the fallback.
NLOHMANN_JSON_SERIALIZE_ENUM(GridCorner, {{GridCorner::UpperLeft, "UpperLeft"},
                                          {GridCorner::UpperRight, "UpperRight"},
                                          {GridCorner::LowerLeft, "LowerLeft"},
                                          {GridCorner::LowerRight, "LowerRight"}})
NLOHMANN_JSON_SERIALIZE_ENUM(GridAxis, {{GridAxis::Horizontal, "Horizontal"},
                                        {GridAxis::Vertical, "Vertical"}})
NLOHMANN_JSON_SERIALIZE_ENUM(GridConstraint,
                             {{GridConstraint::Flexible, "Flexible"},
                              {GridConstraint::FixedColumnCount, "FixedColumnCount"},
                              {GridConstraint::FixedRowCount, "FixedRowCount"}})

void GridLayoutGroup::CalculateLayoutInput(int axis, const UiRect& rect,
                                           const std::vector<LayoutChild>& children) {
    const int n = static_cast<int>(children.size());
    const int fixed = std::max(1, constraintCount);
    Vec2 cell = glm::max(cellSize, Vec2(0.0f));
    auto span = [&](int cells, int a) {
        // n cells have n - 1 gaps: padding 10, cell 100 and spacing 5 give 10 + 315 - 5 = 320 for
        // three. For zero cells the formula drops below the padding, which the max restores.
        float s = PaddingAlong(a) + (cell[a] + spacing[a]) * static_cast<float>(cells) - spacing[a];
        return std::max(PaddingAlong(a), s);
    };
    if (axis == 0) {
        int minColumns = 1, columns = 1;
        if (constraint == GridConstraint::FixedColumnCount) {
            minColumns = columns = fixed;
        } else if (constraint == GridConstraint::FixedRowCount) {
            // Division rounding up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
            minColumns = columns = (n + fixed - 1) / fixed;
        } else {
            // Prefers a roughly square block, 4 columns for 10 children, while the minimum stays
            // at one column.
            columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        SetTotals(0, span(minColumns, 0), span(columns, 0), -1.0f);
        return;
    }
    int rows = 0;
    if (constraint == GridConstraint::FixedColumnCount) {
        rows = (n + fixed - 1) / fixed;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
    } else {
        float step = cell.x + spacing.x;
        // The added spacing makes up for the last cell having no gap after it: width 205 with cell
        // 100 and spacing 5 gives 210 / 105 = 2. The 0.001 stops float rounding from turning an
        // exact fit into one column less.
        int perRow = step > 0.0f ? static_cast<int>(std::floor(
                                       (rect.width - PaddingAlong(0) + spacing.x + 0.001f) / step))
                                 : 1;
        perRow = std::max(1, perRow);
        rows = (n + perRow - 1) / perRow;
    }
    float h = span(rows, 1);
    SetTotals(1, h, h, -1.0f);
}

void GridLayoutGroup::SetLayout(int, const UiRect& rect, const std::vector<LayoutChild>& children) {
    // Both passes place everything: the height (a fitter's) is final only in the second.
    Arrange(rect, children);
}

// Lists every field the calculation and Arrange read. A new field that affects placement belongs
// here too, or changing it will not cause a new layout.
void GridLayoutGroup::AddLayoutInputs(LayoutInputs& inputs) const {
    for (int i = 0; i < 4; ++i) {
        inputs.Add(padding[i]);
    }
    inputs.Add(cellSize.x);
    inputs.Add(cellSize.y);
    inputs.Add(spacing.x);
    inputs.Add(spacing.y);
    inputs.Add(static_cast<int>(startCorner));
    inputs.Add(static_cast<int>(startAxis));
    inputs.Add(static_cast<int>(childAlignment));
    inputs.Add(static_cast<int>(constraint));
    inputs.Add(constraintCount);
}

void GridLayoutGroup::Arrange(const UiRect& rect, const std::vector<LayoutChild>& children) {
    const int n = static_cast<int>(children.size());
    // Besides saving work, this keeps the clamps below valid, since their upper bound is at least
    // 1 only when there is a child.
    if (n == 0) {
        return;
    }
    Vec2 cell = glm::max(cellSize, Vec2(0.0f));
    Vec2 step = cell + spacing;
    // padding holds left, right, top and bottom in x, y, z and w.
    float innerW = rect.width - padding.x - padding.y;
    float innerH = rect.height - padding.z - padding.w;
    auto fitCount = [](float inner, float cellLen, float gap) {
        if (cellLen + gap <= 0.0f) {
            return 1;
        }
        return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / (cellLen + gap))));
    };
    int countX = 1, countY = 1;
    int fixed = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        countX = fixed;
        countY = (n + fixed - 1) / fixed;
    } else if (constraint == GridConstraint::FixedRowCount) {
        countY = fixed;
        countX = (n + fixed - 1) / fixed;
    } else {
        countX = fitCount(innerW, cell.x, spacing.x);
        countY = fitCount(innerH, cell.y, spacing.y);
    }
    int cellsX, cellsY;
    if (startAxis == GridAxis::Horizontal) {
        // The count along the start axis is settled first and never exceeds the number of
        // children, so a short single row is aligned by what it really holds.
        cellsX = std::clamp(countX, 1, n);
        cellsY = std::clamp(countY, 1, (n + cellsX - 1) / cellsX);
        // Replaces the number of rows that fit with the number needed: 10 children at 3 across
        // take 4 rows even if the height has room for 2, and the rest run past the rectangle.
        if (constraint != GridConstraint::FixedRowCount) {
            cellsY = (n + cellsX - 1) / cellsX;
        }
    } else {
        cellsY = std::clamp(countY, 1, n);
        cellsX = std::clamp(countX, 1, (n + cellsY - 1) / cellsY);
        if (constraint != GridConstraint::FixedColumnCount) {
            cellsX = (n + cellsY - 1) / cellsY;
        }
    }
    Vec2 required(cellsX * cell.x + (cellsX - 1) * spacing.x,
                  cellsY * cell.y + (cellsY - 1) * spacing.y);
    int a = static_cast<int>(childAlignment);
    // Value 5 gives (1, 0.5), right and middle. If the block is larger than the inner area the
    // leftover is negative, so a centred block sticks out equally on both sides.
    Vec2 align((a % 3) * 0.5f, (a / 3) * 0.5f);  // 0 left/top .. 1 right/bottom
    Vec2 start(padding.x + (innerW - required.x) * align.x,
               padding.z + (innerH - required.y) * align.y);
    int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == GridAxis::Horizontal) {
            px = i % cellsX;
            py = i / cellsX;
        } else {
            px = i / cellsY;
            py = i % cellsY;
        }
        // Mirrors over the full column count, so with 3 columns index 0 moves to 2 and the gap in
        // an unfinished row ends up on the left.
        if (corner % 2 == 1) {
            px = cellsX - 1 - px;
        }
        if (corner / 2 == 1) {
            py = cellsY - 1 - py;
        }
        RectTransform* rt = children[static_cast<size_t>(i)].rect;
        // With both anchors on the parent's top left corner, sizeDelta is the child's actual size
        // and its position is measured from that corner.
        rt->anchorMin = rt->anchorMax = Vec2(0.0f, 1.0f);
        rt->sizeDelta = cell;
        float left = start.x + px * step.x;
        float top = start.y + py * step.y;
        // Moves from the cell's corner to the child's pivot, with y negative going down: left 10,
        // top 20, a 100 x 50 cell and a centred pivot give (60, -45).
        rt->anchoredPosition =
            Vec2(left + cell.x * rt->pivot.x, -(top + cell.y * (1.0f - rt->pivot.y)));
    }
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::GridLayoutGroup, padding, cellSize, spacing, startCorner, startAxis,
                       childAlignment, constraint, constraintCount)
