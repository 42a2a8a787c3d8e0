/*
 * Lays out small trees of UI objects and compares the resulting rectangles, in screen pixels with
 * y pointing up, with figures worked out by hand. The first tests cover single rectangles:
 * anchors, canvas scaling, moves between parents, the safe area and the grid. The later ones cover
 * row and column groups, elements that state their own sizes, and fitters that resize an object to
 * its content. A test builds its tree with the fixture's helpers, runs a layout pass with
 * LayoutNow or a whole frame with Step, and then reads GetScreenRect. Where a table reuses one
 * tree, a case starts from whatever the case before it left behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace eng;
using eng::test::UiFixture;

namespace {

// Allows a hundredth of a pixel, because scale factors and shares such as 80 / 3 are not exact in
// floats. The label goes on each of the four checks, so a failure inside a table names its case.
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
        // The size is the span between the anchors plus sizeDelta, and anchoredPosition moves the
        // pivot away from its place in that span. In the inset case the span of 400 x 200 plus
        // (-20, -20) gives 380 x 180, still centred on (270, 480), so the corner lands on (80,
        // 390).
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        // Bottom-left corner and size. For the top-right case, x is 470 - 5 - 60 = 405 and y is
        // 580 - 5 - 40 = 535.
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
    // One child serves all the cases. This works because each pass writes all five inputs, so
    // nothing of the previous case remains; a new input in Case has to be assigned here too.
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
        // The pivot is a fraction of the rect, so only a (0, 0) pivot puts the Transform on the
        // corner. With the pivot at the top right, the rect at (405, 535) sized 60 x 40 has its
        // Transform at (465, 575).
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
        // The same canvas goes through all the window sizes, so the pass has to pick up a new
        // screen size and a new match value on a canvas that is already laid out.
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
    // The pass has to notice that the Transform was moved from outside and carry the move into
    // anchoredPosition, instead of putting the box back at (10, 10).
    box->transform().SetPosition(Vec3(300, 500, 0));  // screen pixels
    ui->LayoutNow();
    EXPECT_EQ(rt->anchoredPosition, Vec2(300, 500));
    ExpectRect(rt->GetScreenRect(), 300, 500, 20, 20, "after the move");
    // And the other way round.
    rt->anchoredPosition = Vec2(40, 60);
    ui->LayoutNow();
    EXPECT_EQ(Vec2(box->transform().position()), Vec2(40, 60));

    // Into a panel whose corner is at (100, 200): keeping the world position
    // keeps the element in place, keeping the local pose keeps its offsets.
    GameObject* panel = Box("Panel", canvas, {100, 200}, {300, 300}, false);
    ui->LayoutNow();
    // With true the box stays at (40, 60) on the screen and its offsets are worked out again from
    // the panel's corner: 40 - 100 = -60 and 60 - 200 = -140.
    box->transform().SetParent(&panel->transform(), true);
    ui->LayoutNow();
    ExpectRect(rt->GetScreenRect(), 40, 60, 20, 20, "moved keeping its place");
    EXPECT_EQ(rt->anchoredPosition, Vec2(-60, -140));
    // With false the offsets (-60, -140) are kept and now count from the canvas corner. That puts
    // the box off the screen, and the layout does not pull it back in.
    box->transform().SetParent(&canvas->transform(), false);
    ui->LayoutNow();
    EXPECT_EQ(rt->anchoredPosition, Vec2(-60, -140));
    ExpectRect(rt->GetScreenRect(), -60, -140, 20, 20, "moved keeping its offsets");
}

TEST_F(RectLayout, SafeAreaFitLeavesTheNotchOut) {
    engine.SetSafeAreaInsets(120.0f, 30.0f);
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();  // scaled: 1080 x 1920 design on 540 x 960
    GameObject* panel = GameObject::Create("MainMenu", &go->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    // The insets are in screen pixels while this canvas scales its units by 0.5, so the fit has to
    // hold in pixels whatever the scale. The panel starts 30 above the bottom and is 960 - 120 -
    // 30 = 810 high.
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
    // The children are made 1 x 1 on purpose: a result of 100 x 50 can then come only from the
    // grid writing the cell size into them.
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
        // Flexible works out the column count from the width. Three cells and two gaps need 3 x
        // 100 + 2 x 10 = 320, exactly the room there is, so a strict comparison in that sum would
        // drop to two columns.
        GridConstraint constraint;
        int count;
        // Rows run from the top down: 500 - 20 - 50 = 430, then 430 - 5 - 50 = 375, then 320.
        // Columns start at 100 + 10 = 110 and step by 100 + 10.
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
    // Cell 1 moves into the corner that cell 0 held, at x = 110, instead of staying in the second
    // column at 220.
    ExpectRect(cells[1]->GetScreenRect(), 110, 430, 100, 50, "first active cell");
}

}  // namespace

namespace {

using AutoLayout = UiFixture;

// A 200 x 300 group whose bottom-left corner is at (100, 100): its top edge is at y = 400.
struct GroupCase {
    const char* name;
    bool vertical;
    // Left, right, top, bottom, as in the grid's padding.
    Vec4 padding;
    float spacing;
    TextAnchor alignment;
    // Control lets the group write a child's size; expand hands the spare room out among the
    // children. With expand but no control a child keeps its own size and only the slot around it
    // grows.
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    std::vector<Vec2> sizes;  // preferred sizes (controlled) or own sizes (not)
    // One screen rect for each entry of sizes, in the same order; the test indexes both with the
    // same number.
    std::vector<UiRect> expected;
};

// In the centred case the content is 40 + 60 + 20 plus two gaps of 5, so 130 of the 280 inside the
// padding. Half of the spare 150 is 75, which puts the first child's top at 390 - 75 = 315 and its
// bottom at 275. With force expand the same 150 is split into 50 for each child, giving heights of
// 90, 110 and 70.
TEST_F(AutoLayout, HorizontalAndVerticalGroupsPlaceTheirChildren) {
    // The spare room of one slot in the row of own sizes: 200 - 30 - 40 - 50 = 80, shared by
    // three. A child sits at the start of its slot, so the second begins at 100 + 30 + 80 / 3.
    const float third = 80.0f / 3.0f;
    // The first case stacks down from 400 - 10 = 390: 390 - 40 = 350, 350 - 5 - 60 = 285, 285 - 5
    // - 20 = 260. The last one packs against the bottom right: 300 - 4 = 296, less the 80 of
    // content gives x = 216, and the bottom padding gives y = 106.
    const GroupCase cases[] = {
        {"vertical, preferred sizes from the top left",
         true,
         {10, 10, 10, 10},
         5,
         TextAnchor::UpperLeft,
         true,
         true,
         false,
         false,
         {{50, 40}, {50, 60}, {50, 20}},
         {{110, 350, 50, 40}, {110, 285, 50, 60}, {110, 260, 50, 20}}},
        {"vertical, centred",
         true,
         {10, 10, 10, 10},
         5,
         TextAnchor::MiddleCenter,
         true,
         true,
         false,
         false,
         {{50, 40}, {50, 60}, {50, 20}},
         {{175, 275, 50, 40}, {175, 210, 50, 60}, {175, 185, 50, 20}}},
        {"vertical, force expand shares the spare room",
         true,
         {10, 10, 10, 10},
         5,
         TextAnchor::UpperLeft,
         true,
         true,
         true,
         true,
         {{50, 40}, {50, 60}, {50, 20}},
         {{110, 300, 180, 90}, {110, 185, 180, 110}, {110, 110, 180, 70}}},
        {"horizontal, own sizes spread over the row",
         false,
         {0, 0, 0, 0},
         0,
         TextAnchor::UpperLeft,
         false,
         false,
         true,
         true,
         {{30, 20}, {40, 20}, {50, 20}},
         {{100, 380, 30, 20},
          {100 + 30 + third, 380, 40, 20},
          {100 + 70 + 2 * third, 380, 50, 20}}},
        {"horizontal, bottom right, spacing",
         false,
         {0, 4, 0, 6},
         10,
         TextAnchor::LowerRight,
         true,
         true,
         false,
         false,
         {{30, 20}, {40, 25}},
         {{216, 106, 30, 20}, {256, 106, 40, 25}}},
    };
    for (const GroupCase& c : cases) {
        GameObject* canvas = PixelCanvas();
        GameObject* group = Box("Group", canvas, {100, 100}, {200, 300}, false);
        // Both group types share this base, so the settings below are written once for rows and
        // columns.
        HorizontalOrVerticalLayoutGroup* g = nullptr;
        if (c.vertical) {
            g = group->AddComponent<VerticalLayoutGroup>();
        } else {
            g = group->AddComponent<HorizontalLayoutGroup>();
        }
        g->padding = c.padding;
        g->spacing = c.spacing;
        g->childAlignment = c.alignment;
        g->childControlWidth = c.controlWidth;
        g->childControlHeight = c.controlHeight;
        g->childForceExpandWidth = c.expandWidth;
        g->childForceExpandHeight = c.expandHeight;
        std::vector<RectTransform*> kids;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            // The size is given twice, as the rect's own size and as the preferred size of the
            // LayoutElement. The same table can then serve groups that control their children and
            // groups that leave them alone.
            GameObject* kid = Box("Item" + std::to_string(i), group, {0, 0}, c.sizes[i]);
            auto* le = kid->AddComponent<LayoutElement>();
            le->preferredWidth = c.sizes[i].x;
            le->preferredHeight = c.sizes[i].y;
            kids.push_back(kid->GetComponent<RectTransform>());
        }
        ui->LayoutNow();
        for (size_t i = 0; i < kids.size(); ++i) {
            const UiRect& e = c.expected[i];
            ExpectRect(kids[i]->GetScreenRect(), e.x, e.y, e.width, e.height,
                       std::string(c.name) + ", child " + std::to_string(i));
        }
        Destroy(canvas);
        // A frame passes between destroying one case's canvas and building the next.
        engine.Step(kDt);
    }
}

// The minimum heights add up to 60 and the preferred ones to 120, with 100 to share. The group
// goes (100 - 60) / (120 - 60) = 2/3 of the way between them, so a child gets 20 + 20 x 2/3 =
// 33.33.
TEST_F(AutoLayout, ShortOfRoomChildrenShrinkFromPreferredTowardsMinimum) {
    GameObject* canvas = PixelCanvas();
    GameObject* group = Box("Group", canvas, {0, 0}, {100, 100}, false);
    auto* g = group->AddComponent<VerticalLayoutGroup>();
    // Only the height stops expanding; the children are still expected to fill the width of 100.
    g->childForceExpandHeight = false;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
        GameObject* kid = Box("Item", group, {0, 0}, {1, 1});
        auto* le = kid->AddComponent<LayoutElement>();
        le->minHeight = 20;
        le->preferredHeight = 40;
        kids.push_back(kid->GetComponent<RectTransform>());
    }
    ui->LayoutNow();
    // 100 of the 120 preferred: two thirds of the way from 60 (the minimum).
    for (int i = 0; i < 3; ++i) {
        // GetScreenRect gives the bottom edge, and the stack hangs from y = 100: item 0 starts at
        // 66.67, item 1 at 33.33 and item 2 at 0, so the column fills the group exactly.
        ExpectRect(kids[static_cast<size_t>(i)]->GetScreenRect(), 0, 100 - (i + 1) * (100 / 3.0f),
                   100, 100 / 3.0f, "item " + std::to_string(i));
    }
}

TEST_F(AutoLayout, InactiveAndIgnoredChildrenTakeNoSpace) {
    GameObject* canvas = PixelCanvas();
    GameObject* group = Box("Group", canvas, {0, 0}, {100, 300}, false);
    auto* g = group->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    std::vector<GameObject*> kids;
    for (int i = 0; i < 3; ++i) {
        GameObject* kid = Box("Item", group, {0, 0}, {1, 1});
        kid->AddComponent<LayoutElement>()->preferredHeight = 50;
        kids.push_back(kid);
    }
    // The upper edge of a child on the screen. The stack starts at 300 and a child that counts
    // pushes the next one down by 50, so the value tells how many children were counted above it.
    auto top = [&](int i) {
        return kids[static_cast<size_t>(i)]->GetComponent<RectTransform>()->GetScreenRect().max().y;
    };
    ui->LayoutNow();
    EXPECT_FLOAT_EQ(top(2), 200.0f);
    kids[0]->SetActive(false);
    ui->LayoutNow();
    EXPECT_FLOAT_EQ(top(1), 300.0f);
    EXPECT_FLOAT_EQ(top(2), 250.0f);
    kids[0]->SetActive(true);
    // Child 1 is still active here but out of the flow, so child 2 closes up to 250 as if child 1
    // were absent. Its own position is not checked, because the group no longer places it.
    kids[1]->GetComponent<LayoutElement>()->ignoreLayout = true;
    ui->LayoutNow();
    EXPECT_FLOAT_EQ(top(0), 300.0f);
    EXPECT_FLOAT_EQ(top(2), 250.0f);
}

TEST_F(AutoLayout, FitterSizesATextToItsText) {
    // The sizes below come from measured glyphs, so without the font the test stops here with a
    // clear reason instead of failing on numbers.
    ASSERT_TRUE(Font::Instance().available()) << "no UI font (fonts-wqy-microhei)";
    GameObject* canvas = PixelCanvas();
    GameObject* label = Box("Label", canvas, {100, 500}, {10, 10}, false);
    auto* text = label->AddComponent<Text>();
    text->text = "Coins";
    text->fontSize = 30;
    auto* fit = label->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = FitMode::PreferredSize;
    fit->verticalFit = FitMode::PreferredSize;
    auto* rt = label->GetComponent<RectTransform>();
    engine.Step(kDt);
    Vec2 one = rt->size();
    // A loose lower bound, well above the starting width of 10, so a box that was not resized
    // cannot pass.
    EXPECT_GT(one.x, 40.0f);
    EXPECT_NEAR(one.x, text->PreferredSize().x, 0.01f);
    EXPECT_NEAR(one.y, text->PreferredSize().y, 0.01f);
    EXPECT_NEAR(rt->GetScreenRect().x, 100.0f, 0.01f) << "pivot bottom left: grows to the right";

    text->text = "Coins\nand more coins";
    engine.Step(kDt);
    EXPECT_GT(rt->size().x, one.x);
    // The tolerance is a whole pixel because this compares two separately measured heights; the
    // check against PreferredSize above is strict.
    EXPECT_NEAR(rt->size().y, 2.0f * one.y, 1.0f) << "two lines";

    // Width kept, height fitted to the wrapped lines.
    fit->horizontalFit = FitMode::Unconstrained;
    // The box is one and a half times as wide as the word Coins, so two words do not fit on a line
    // and the four words have to wrap.
    rt->sizeDelta.x = one.x * 1.5f;
    text->text = "Coins Coins Coins Coins";
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(rt->size().x, one.x * 1.5f);
    // The height has to be asked for at the fixed width. The unwrapped text would report the
    // height of a single line.
    EXPECT_NEAR(rt->size().y, text->PreferredHeight(one.x * 1.5f), 0.01f);
    EXPECT_GE(text->Layout().lines.size(), 3u);
    EXPECT_NEAR(rt->size().y, text->Layout().height, 0.01f);
}

// Three items need 5 + 3 x 50 + 2 x 10 + 5 = 180 and four need 5 + 4 x 50 + 3 x 10 + 5 = 240. The
// pivot is at the top, so the extra 60 goes downwards and the top edge stays at kH.
TEST_F(AutoLayout, FitterGrowsAListWithItsItemsAndARowWithItsTexts) {
    GameObject* canvas = PixelCanvas();
    GameObject* list = Box("List", canvas, {0, 0}, {200, 10}, false);
    auto* lrt = list->GetComponent<RectTransform>();
    lrt->anchorMin = lrt->anchorMax = lrt->pivot = Vec2(0.0f, 1.0f);  // hangs from the top
    lrt->anchoredPosition = Vec2(0.0f);
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->padding = Vec4(0, 0, 5, 5);
    v->spacing = 10;
    list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    std::vector<GameObject*> items;
    for (int i = 0; i < 4; ++i) {
        GameObject* item = Box("Item", list, {0, 0}, {1, 1});
        item->AddComponent<LayoutElement>()->preferredHeight = 50;
        // The fourth item is in the tree from the start but inactive, so the list grows by an
        // activation alone, with no child added.
        item->SetActive(i < 3);
        items.push_back(item);
    }
    engine.Step(kDt);
    ExpectRect(lrt->GetScreenRect(), 0, kH - 180, 200, 180, "three items");
    items[3]->SetActive(true);
    engine.Step(kDt);
    ExpectRect(lrt->GetScreenRect(), 0, kH - 240, 200, 240, "four items, top edge kept");
    // The fourth item's bottom is 5 + 4 x 50 + 3 x 10 = 235 below the top edge; the last 5 is the
    // bottom padding.
    ExpectRect(items[3]->GetComponent<RectTransform>()->GetScreenRect(), 0, kH - 235, 200, 50,
               "the new item");

    // A row of two labels: its preferred width is theirs plus the spacing.
    ASSERT_TRUE(Font::Instance().available());
    GameObject* row = Box("Row", canvas, {0, 0}, {10, 10}, false);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 8;
    auto* rowFit = row->AddComponent<ContentSizeFitter>();
    rowFit->horizontalFit = FitMode::PreferredSize;
    rowFit->verticalFit = FitMode::PreferredSize;
    Text* texts[2];
    for (int i = 0; i < 2; ++i) {
        texts[i] = Box("Label", row, {0, 0}, {1, 1}, false)->AddComponent<Text>();
        texts[i]->fontSize = 24;
        texts[i]->text = i == 0 ? "x3" : "关卡奖金";
    }
    engine.Step(kDt);
    Vec2 size = row->GetComponent<RectTransform>()->size();
    EXPECT_NEAR(size.x, texts[0]->PreferredSize().x + 8 + texts[1]->PreferredSize().x, 0.01f);
    // Widths add up along the row, but the height is that of the tallest label and not a sum.
    EXPECT_NEAR(size.y, texts[1]->PreferredSize().y, 0.01f);
}

// A run of the group writes the first child's anchoredPosition. The test spoils that value before
// each edit and looks a frame later whether it was put back, which tells a run from a skipped one
// without a counter in the layout code.
TEST_F(AutoLayout, ALayoutRunsAgainOnlyWhenAnInputChanges) {
    GameObject* canvas = PixelCanvas();
    GameObject* group = Box("Group", canvas, {0, 0}, {100, 300}, false);
    auto* g = group->AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    GameObject* first = Box("First", group, {0, 0}, {1, 1});
    first->AddComponent<LayoutElement>()->preferredHeight = 50;
    GameObject* spare = Box("Spare", group, {0, 0}, {1, 1});
    spare->SetActive(false);
    auto* rt = first->GetComponent<RectTransform>();
    engine.Step(kDt);

    struct Case {
        const char* name;
        std::function<void()> edit;
        bool runs;
    };
    // The cases work on one tree and depend on their order. The spare child is inactive when it is
    // moved, then gets activated, is reordered while both children are active, and is deactivated
    // again.
    const Case cases[] = {
        {"a quiet frame", [] {}, false},
        {"an inactive child moved",
         [&] {
             spare->transform().SetLocalPosition({5, 5, 0});
         },
         false},
        {"the group resized", [&] { group->GetComponent<RectTransform>()->sizeDelta.y = 320; },
         true},
        {"a child activated", [&] { spare->SetActive(true); }, true},
        {"children reordered", [&] { spare->transform().SetAsFirstSibling(); }, true},
        {"a child deactivated", [&] { spare->SetActive(false); }, true},
        {"a child's preferred size",
         [&] { first->GetComponent<LayoutElement>()->preferredHeight = 60; }, true},
        {"the group's spacing", [&] { g->spacing = 3; }, true},
        {"marked by hand", [&] { UiSystem::MarkLayoutForRebuild(*rt); }, true},
    };
    for (const Case& c : cases) {
        rt->anchoredPosition = Vec2(999, 999);  // not an input: a run puts it back
        c.edit();
        engine.Step(kDt);
        // The marker still in place means that the group did not run in that frame.
        EXPECT_EQ(rt->anchoredPosition != Vec2(999, 999), c.runs) << c.name;
    }
}

// The same components as above, but read from text: enum values are given by name, and vectors and
// padding as arrays in the order of their fields. The list's authored height of 0 is replaced by
// the fitter.
TEST_F(AutoLayout, LayoutComponentsAreAuthoredInJson) {
    const char* json = R"({
      "name": "Canvas",
      "components": [ {"type": "RectTransform"}, {"type": "Canvas", "scaleMode": "ConstantPixelSize"} ],
      "children": [
        { "name": "List",
          "components": [ {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                           "sizeDelta": [300, 0]},
                          {"type": "VerticalLayoutGroup", "padding": [4, 4, 6, 6], "spacing": 2,
                           "childAlignment": "UpperCenter", "childControlWidth": true, "childControlHeight": true,
                           "childForceExpandWidth": false, "childForceExpandHeight": false},
                          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize", "horizontalFit": "Unconstrained"} ],
          "children": [
            { "name": "Row",
              "components": [ {"type": "RectTransform"},
                              {"type": "HorizontalLayoutGroup", "spacing": 5},
                              {"type": "LayoutElement", "minHeight": 30, "preferredWidth": 120, "flexibleWidth": 0} ] },
            { "name": "Note",
              "components": [ {"type": "RectTransform"}, {"type": "LayoutElement", "ignoreLayout": true} ] }
          ] }
      ] })";
    PrefabResult r = PrefabLoader::LoadText(json, "layout.json", engine.templates());
    ASSERT_TRUE(r) << r.error;
    // What was loaded is a template; the checks and the layout run on a live copy of it.
    GameObject* live = Instantiate(*r.root);
    Transform* list = live->transform().Find("List");
    ASSERT_TRUE(list);
    auto* v = list->gameObject().GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ(v->padding, Vec4(4, 4, 6, 6));
    EXPECT_EQ(v->childAlignment, TextAnchor::UpperCenter);
    EXPECT_FALSE(v->childForceExpandHeight);
    auto* le = list->Find("Row")->gameObject().GetComponent<LayoutElement>();
    EXPECT_FLOAT_EQ(le->minHeight, 30);
    // The negative value marks a field that was not given, so the row's height comes from its
    // minimum of 30.
    EXPECT_FLOAT_EQ(le->preferredHeight, -1) << "not given: left to the others";
    engine.Step(kDt);
    // 6 + 30 + 6: the ignored note takes no room; the row is centred at its preferred width.
    ExpectRect(list->gameObject().GetComponent<RectTransform>()->GetScreenRect(), 0, kH - 42, 300,
               42, "list");
    // The padding leaves 300 - 4 - 4 = 292 of width. Centring 120 in it leaves 86 on either side,
    // so x is 4 + 86 = 90, and y is kH - 6 - 30.
    ExpectRect(list->Find("Row")->gameObject().GetComponent<RectTransform>()->GetScreenRect(), 90,
               kH - 36, 120, 30, "row");

    // An unknown enum name must fail the whole load, and the message must name the field so that
    // an author can find it.
    PrefabResult bad = PrefabLoader::LoadText(
        R"({"name": "X", "components": [{"type": "ContentSizeFitter", "verticalFit": "Huge"}]})",
        "bad.json", engine.templates());
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("verticalFit"), std::string::npos) << bad.error;
}

}  // namespace
