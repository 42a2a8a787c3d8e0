#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/SafeArea.h"

using namespace eng;
using eng::test::UiFixture;

namespace {

void ExpectRect(const UiRect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

using RectLayout = UiFixture;

// A 400 x 200 parent centred on the 540 x 960 screen: its corners are
// (70, 380) and (470, 580) in screen pixels.
TEST_F(RectLayout, AnchorsPivotAndOffsetsPlaceTheRect) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        UiRect screen;
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {220, 455, 100, 50}},
        {"centred, offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {100, 50},
         {230, 435, 100, 50}},
        {"top-right corner, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {60, 40},
         {405, 535, 60, 40}},
        {"bottom-left corner, pivot bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {60, 40},
         {70, 380, 60, 40}},
        {"stretch both", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {70, 380, 400, 200}},
        {"stretch, inset 10",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {80, 390, 380, 180}},
        {"top bar stretched sideways",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {70, 550, 400, 30}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {70, 380, 200, 200}},
    };
    GameObject* canvas = PixelCanvas();
    GameObject* parent = GameObject::Create("Parent", &canvas->transform());
    auto* prt = parent->AddComponent<RectTransform>();
    prt->sizeDelta = Vec2(400, 200);
    GameObject* child = GameObject::Create("Child", &parent->transform());
    auto* rt = child->AddComponent<RectTransform>();
    for (const Case& c : cases) {
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        ui->LayoutNow();
        ExpectRect(rt->GetScreenRect(), c.screen.x, c.screen.y, c.screen.width, c.screen.height,
                   c.name);
        // The Transform sits on the pivot.
        Vec3 p = child->transform().position();
        EXPECT_NEAR(p.x, c.screen.x + c.pivot.x * c.screen.width, 0.01f) << c.name;
        EXPECT_NEAR(p.y, c.screen.y + c.pivot.y * c.screen.height, 0.01f) << c.name;
    }
}

TEST_F(RectLayout, ScaledCanvasFitsTheReferenceDesignToTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0.5f},      // same shape as 1080 x 1920
        {540, 1200, 0.0f, 0.5f},     // match width
        {540, 1200, 1.0f, 0.625f},   // match height
        {1080, 960, 0.5f, 0.7071f},  // between 1.0 and 0.5 in log space
    };
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    GameObject* full = GameObject::Create("Full", &go->transform());
    full->AddComponent<RectTransform>()->StretchToParent();
    for (const Case& c : cases) {
        engine.SetScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        ui->LayoutNow();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h;
        // A full stretch covers the window exactly, whatever its shape.
        ExpectRect(full->GetComponent<RectTransform>()->GetScreenRect(), 0, 0,
                   static_cast<float>(c.w), static_cast<float>(c.h), "full-screen stretch");
    }
}

TEST_F(RectLayout, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject* canvas = PixelCanvas();
    GameObject* box = Box("Coin", canvas, {10, 10}, {20, 20});
    auto* rt = box->GetComponent<RectTransform>();
    ui->LayoutNow();
    box->transform().SetPosition(Vec3(300, 500, 0));  // screen pixels
    ui->LayoutNow();
    EXPECT_EQ(rt->anchoredPosition, Vec2(300, 500));
    ExpectRect(rt->GetScreenRect(), 300, 500, 20, 20, "after the move");
    // And the other way round.
    rt->anchoredPosition = Vec2(40, 60);
    ui->LayoutNow();
    EXPECT_EQ(Vec2(box->transform().position()), Vec2(40, 60));
}

TEST_F(RectLayout, SafeAreaFitLeavesTheNotchOut) {
    engine.SetSafeAreaInsets(120.0f, 30.0f);
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();  // scaled: 1080 x 1920 design on 540 x 960
    GameObject* panel = GameObject::Create("MainMenu", &go->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    FitToSafeArea(*rt);
    ui->LayoutNow();
    ExpectRect(rt->GetScreenRect(), 0, 30, kW, kH - 150, "fitted panel");
    SafeInsets in = SafeAreaInsets();
    EXPECT_EQ(in.top, 120.0f);
    EXPECT_EQ(in.bottom, 30.0f);
}

TEST_F(RectLayout, GridPlacesChildrenInRowsOfCells) {
    GameObject* canvas = PixelCanvas();
    GameObject* group = Box("Group", canvas, {100, 100}, {330, 400}, false);
    auto* grid = group->AddComponent<GridLayoutGroup>();
    grid->cellSize = Vec2(100, 50);
    grid->spacing = Vec2(10, 5);
    grid->padding = Vec4(10, 0, 20, 0);  // left, right, top, bottom
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(
            Box("Cell" + std::to_string(i), group, {0, 0}, {1, 1})->GetComponent<RectTransform>());
    }
    // Group top edge at y = 500; first row's top at 480.
    struct Case {
        GridConstraint constraint;
        int count;
        std::vector<Vec2> bottomLefts;
    };
    const Case cases[] = {
        {GridConstraint::FixedColumnCount,
         2,
         {{110, 430}, {220, 430}, {110, 375}, {220, 375}, {110, 320}}},
        // 330 wide minus 10 padding fits three 100-wide cells with 10 spacing.
        {GridConstraint::Flexible, 0, {{110, 430}, {220, 430}, {330, 430}, {110, 375}, {220, 375}}},
    };
    for (const Case& c : cases) {
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        ui->LayoutNow();
        for (size_t i = 0; i < cells.size(); ++i) {
            ExpectRect(cells[i]->GetScreenRect(), c.bottomLefts[i].x, c.bottomLefts[i].y, 100, 50,
                       "cell " + std::to_string(i));
        }
    }
    // Inactive children take no cell.
    cells[0]->gameObject().SetActive(false);
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    ui->LayoutNow();
    ExpectRect(cells[1]->GetScreenRect(), 110, 430, 100, 50, "first active cell");
}

}  // namespace
