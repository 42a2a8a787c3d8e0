#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"

namespace eng {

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

void GridLayoutGroup::Arrange(const UiRect& rect) {
    std::vector<RectTransform*> kids;
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) {
            continue;
        }
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) {
            kids.push_back(rt);
        }
    }
    const int n = static_cast<int>(kids.size());
    if (n == 0) {
        return;
    }
    Vec2 cell = glm::max(cellSize, Vec2(0.0f));
    Vec2 step = cell + spacing;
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
        cellsX = std::clamp(countX, 1, n);
        cellsY = std::clamp(countY, 1, (n + cellsX - 1) / cellsX);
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
        if (corner % 2 == 1) {
            px = cellsX - 1 - px;
        }
        if (corner / 2 == 1) {
            py = cellsY - 1 - py;
        }
        RectTransform* rt = kids[static_cast<size_t>(i)];
        rt->anchorMin = rt->anchorMax = Vec2(0.0f, 1.0f);
        rt->sizeDelta = cell;
        float left = start.x + px * step.x;
        float top = start.y + py * step.y;
        rt->anchoredPosition =
            Vec2(left + cell.x * rt->pivot.x, -(top + cell.y * (1.0f - rt->pivot.y)));
    }
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::GridLayoutGroup, padding, cellSize, spacing, startCorner, startAxis,
                       childAlignment, constraint, constraintCount)
