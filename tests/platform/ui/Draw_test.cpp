/*
 * Builds small UI trees in code or from JSON, steps the engine and checks what comes out:
 * vertices, colours, clips and batches of the draw list, lines and glyph quads of a text layout,
 * or pixels rasterised from the render queue. The usual order is to set component fields, then
 * call engine.Step, or ui->LayoutNow where just the layout matters, and then read the result.
 * Positions given to Box count from the bottom left with y up, while the draw list and the
 * pictures count from the top left with y down, so expected values are converted through kH. The
 * pixel tests add a RenderWorld and a probe system that keeps a copy of the queue's UI list, which
 * is then drawn into an Image.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>

#include "Raster.h"
#include "UiFixture.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiTweens.h"

using namespace eng;
using eng::test::UiFixture;

namespace {

// Area and bounds of the triangles in a draw list (screen pixels, y down).
struct Coverage {
    float area = 0.0f;
    // The bounds start inverted, so the first vertex sets both corners. A list with no triangles
    // keeps these values, which is why a test has to look at the area before it trusts the bounds.
    Vec2 lo{1e9f}, hi{-1e9f};
};
// Walks the index list three at a time and sums triangle areas. Overlapping triangles count twice,
// so a wrong cut shows up in the area even where the bounds come out right.
Coverage Cover(const UiDrawList& list) {
    Coverage c;
    // Written as i + 2 < size rather than i < size - 2, because the size is unsigned and an empty
    // list would wrap around to a huge number.
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = list.vertices[list.indices[i + static_cast<size_t>(k)]].position;
            c.lo = glm::min(c.lo, p[k]);
            c.hi = glm::max(c.hi, p[k]);
        }
        // Half the cross product of two edges is the triangle's area. The absolute value makes the
        // winding irrelevant, so flipped triangles still add to the sum.
        c.area += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) -
                            (p[2].x - p[0].x) * (p[1].y - p[0].y)) *
                  0.5f;
    }
    return c;
}

using Drawing = UiFixture;

// A 200 x 100 image whose top-left corner is at (100, 100) in screen pixels (y down).
TEST_F(Drawing, FillAmountCutsTheImage) {
    // The meaning of origin depends on the method: 1 is the right edge for Horizontal and the top
    // edge for Vertical, while for Radial360 0 starts at the bottom and 2 at the top. Radial90 at
    // one half cuts along the diagonal, so its bounds are the full rectangle although its area is
    // half.
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        float area;   // share of the full rectangle
        Vec2 lo, hi;  // bounds in top-left pixels
    };
    const Case cases[] = {
        {"horizontal from left", FillMethod::Horizontal, 0, 0.25f, 0.25f, {100, 100}, {150, 200}},
        {"horizontal from right", FillMethod::Horizontal, 1, 0.25f, 0.25f, {250, 100}, {300, 200}},
        {"vertical from bottom", FillMethod::Vertical, 0, 0.3f, 0.3f, {100, 170}, {300, 200}},
        {"vertical from top", FillMethod::Vertical, 1, 0.5f, 0.5f, {100, 100}, {300, 150}},
        {"radial360 quarter from top, clockwise",
         FillMethod::Radial360,
         2,
         0.25f,
         0.25f,
         {200, 100},
         {300, 150}},
        {"radial360 half from bottom",
         FillMethod::Radial360,
         0,
         0.5f,
         0.5f,
         {100, 100},
         {200, 200}},
        {"radial360 full", FillMethod::Radial360, 0, 1.0f, 1.0f, {100, 100}, {300, 200}},
        {"radial90 half", FillMethod::Radial90, 0, 0.5f, 0.5f, {100, 100}, {300, 200}},
        {"radial180 half", FillMethod::Radial180, 0, 0.5f, 0.5f, {100, 100}, {200, 200}},
        {"empty", FillMethod::Horizontal, 0, 0.0f, 0.0f, {1e9f, 1e9f}, {-1e9f, -1e9f}},
        {"over one clamps", FillMethod::Vertical, 0, 3.0f, 1.0f, {100, 100}, {300, 200}},
    };
    GameObject* canvas = PixelCanvas();
    auto* image = Box("Bar", canvas, {100, kH - 200}, {200, 100})->GetComponent<UiImage>();
    image->type = ImageType::Filled;
    // One image goes through the whole table, so each case also checks that changed fill fields
    // reach the next frame's draw list.
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        engine.Step(kDt);
        Coverage cov = Cover(ui->drawList());
        // The full rectangle has 200 * 100 = 20000 square pixels, so a quarter is 5000. The
        // tolerance of one square pixel leaves room for float rounding in the radial cuts.
        EXPECT_NEAR(cov.area, c.area * 200 * 100, 1.0f) << c.name;
        // With nothing drawn the bounds are still Cover's inverted start values, so the empty case
        // is judged by its area alone.
        if (c.area > 0) {
            EXPECT_NEAR(cov.lo.x, c.lo.x, 0.01f) << c.name;
            EXPECT_NEAR(cov.lo.y, c.lo.y, 0.01f) << c.name;
            EXPECT_NEAR(cov.hi.x, c.hi.x, 0.01f) << c.name;
            EXPECT_NEAR(cov.hi.y, c.hi.y, 0.01f) << c.name;
        }
    }
}

// Two groups nest here, one on the canvas and one on the panel. Back is under the first, Front is
// under both, and the panel's mask applies to Front but not to Back.
TEST_F(Drawing, HierarchyOrderAlphaAndClipReachTheDrawList) {
    GameObject* canvas = PixelCanvas();
    auto* outer = canvas->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    GameObject* back = Box("Back", canvas, {0, 0}, {100, 100});
    back->GetComponent<UiImage>()->color = Colors::Red;
    GameObject* panel = Box("Panel", canvas, {0, 0}, {50, 50}, false);
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->AddComponent<RectMask2D>();
    GameObject* front = Box("Front", panel, {0, 0}, {10, 10});
    front->GetComponent<UiImage>()->color = Color(0, 0, 1, 0.8f);
    engine.Step(kDt);
    const UiDrawList& list = ui->drawList();
    // Two quads of four vertices, Back and Front. The panel is created without an image and adds
    // none, so vertex 0 belongs to Back and vertex 4 to Front.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, Color(1, 0, 0, 0.5f));     // back first
    // The image's own alpha is multiplied by both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(list.vertices[4].color.a, 0.8f * 0.25f, 1e-6f);  // nested groups multiply
    // The quads cannot share a batch because the clip is stored per batch, and just the second
    // quad is clipped.
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_FALSE(list.batches[0].clip.has_value());
    ASSERT_TRUE(list.batches[1].clip.has_value());
    // The clip holds x, y, width and height. The panel covers the bottom 50 pixels of the screen,
    // so its top edge is at kH - 50 when counted from the top.
    EXPECT_EQ(*list.batches[1].clip, Vec4(0, kH - 50, 50, 50));  // top-left origin
}

TEST_F(Drawing, UiMeshQuadsAreDrawnWhereTheElementIs) {
    GameObject* canvas = PixelCanvas();
    GameObject* go = Box("Particles", canvas, {100, 100}, {10, 10}, false);
    auto* mesh = go->AddComponent<UiMesh>();
    mesh->texture = std::make_shared<Image>(4, 4);
    Color c(1, 0.5f, 0, 1);
    // Corners are in local units with y up, going bottom left, top left, top right, bottom right.
    // The draw list keeps this order, which the checks below rely on when they pick vertices by
    // index.
    mesh->quads = {
        {{-5, -5}, c, {0, 0}}, {{-5, 5}, c, {0, 1}}, {{5, 5}, c, {1, 1}}, {{5, -5}, c, {1, 0}}};
    engine.Step(kDt);
    const UiDrawList& list = ui->drawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, mesh->texture);
    // Local (0, 0) is the pivot: the box's bottom-left corner at (100, 100).
    EXPECT_EQ(list.vertices[0].position, Vec2(95, kH - 95));
    // Local (5, 5) is 105 pixels right and 105 pixels up from the screen's bottom left, so counted
    // from the top it lands at kH - 105.
    EXPECT_EQ(list.vertices[2].position, Vec2(105, kH - 105));
    EXPECT_EQ(list.vertices[1].uv, Vec2(0, 1));
    EXPECT_EQ(list.vertices[3].color, c);
}

class TextLayoutTest : public UiFixture {
  protected:
    GameObject* canvas = PixelCanvas();
    // Uses canvas, so it has to stay declared after it: members are initialised in declaration
    // order. The label gets no image, which leaves the glyph quads as the sole source of indices
    // in the draw list.
    Text* text = Box("Label", canvas, {0, 0}, {200, 400}, false)->AddComponent<Text>();
    // A fatal failure in SetUp makes gtest skip the test body, so a machine without the font
    // reports one clear message instead of a string of failed layout checks.
    void SetUp() override {
        ASSERT_TRUE(Font::Instance().available()) << "no UI font (fonts-wqy-microhei)";
    }
    // Line ranges count code points, not bytes, so the text is decoded before it is cut. Four
    // Chinese characters take 12 bytes in UTF-8, and slicing the raw string would split them.
    std::u32string LineText(const TextLayout& t, size_t i) {
        std::u32string all = DecodeUtf8(text->text);
        return all.substr(static_cast<size_t>(t.lines[i].firstChar),
                          static_cast<size_t>(t.lines[i].charCount));
    }
};

TEST_F(TextLayoutTest, ChineseGlyphsHaveInkInTheAtlas) {
    text->text = "关卡奖金";
    text->fontSize = 32;
    ui->LayoutNow();
    const TextLayout& t = text->Layout();
    ASSERT_EQ(t.quads.size(), 4u);
    for (const TextLayout::Quad& q : t.quads) {
        std::shared_ptr<Image> page = Font::Instance().Page(q.page);
        ASSERT_TRUE(page);
        int inked = 0;
        // The uv rectangle holds its minimum in x and y and its maximum in z and w, as fractions
        // of the page. Multiplying by the page size gives the pixel block of this glyph.
        for (int y = static_cast<int>(q.uv.y * page->height);
             y < static_cast<int>(q.uv.w * page->height); ++y) {
            for (int x = static_cast<int>(q.uv.x * page->width);
                 x < static_cast<int>(q.uv.z * page->width); ++x) {
                inked += page->GetPixel(x, y).a > 0.5f;
            }
        }
        EXPECT_GT(inked, 20);
        EXPECT_GT(q.max.x - q.min.x, 10.0f);  // a real glyph, not a dot
    }
    // Glyphs run left to right on one line.
    EXPECT_LT(t.quads[0].max.x, t.quads[3].min.x);
    engine.Step(kDt);
    // Four glyphs, each a quad of two triangles with six indices. The draw list is filled by the
    // engine step above; LayoutNow has so far produced just the layout.
    EXPECT_EQ(ui->drawList().indices.size(), 4u * 6u);
}

TEST_F(TextLayoutTest, WrapsChineseByCharacterAndLatinByWord) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> lines;  // empty: only check widths
    };
    // In the third text the comma is the fifth character. A plain cut after four would put it at
    // the start of the second line, which is the case the punctuation check below is there for.
    const Case cases[] = {
        {"一二三四五六七八九十", 0, {}},
        {"alpha beta gamma delta", 0, {}},
        {"天天向上，好好学习", 0, {}},
    };
    text->fontSize = 20;
    for (const Case& c : cases) {
        text->text = c.text;
        // Room for about four characters.
        float charWidth = text->PreferredSize().x / static_cast<float>(DecodeUtf8(c.text).size());
        // The average width is measured from the text itself, so the test does not depend on the
        // font's exact advances. The extra half character keeps rounding from pushing the fourth
        // one out, while a fifth of the same width cannot fit.
        text->GetComponent<RectTransform>()->sizeDelta = Vec2(charWidth * 4.5f, 400);
        ui->LayoutNow();
        const TextLayout& t = text->Layout();
        // Without this check a text that did not wrap would still pass the first-character checks,
        // and the loop would say nothing about line breaks.
        ASSERT_GT(t.lines.size(), 1u) << c.text;
        for (size_t i = 0; i < t.lines.size(); ++i) {
            EXPECT_LE(t.lines[i].width, charWidth * 4.5f + 0.01f) << c.text << " line " << i;
            std::u32string line = LineText(t, i);
            EXPECT_NE(line.front(), U'，') << "closing punctuation must not open a line";
            EXPECT_NE(line.front(), U' ');
        }
    }
    // Chinese fills each line; Latin never splits a word.
    text->text = "一二三四五六七八九十";
    ui->LayoutNow();
    // The box still has the width from the loop's last case, 4.5 average characters, so four
    // characters fit and the fifth starts the next line.
    EXPECT_EQ(LineText(text->Layout(), 0), U"一二三四");
    text->text = "alpha beta gamma delta";
    // Half the unwrapped width has room for about two of the four words, so breaks have to fall
    // between words.
    text->GetComponent<RectTransform>()->sizeDelta = Vec2(text->PreferredSize().x * 0.5f, 400);
    ui->LayoutNow();
    for (size_t i = 0; i < text->Layout().lines.size(); ++i) {
        std::u32string line = LineText(text->Layout(), i);
        // Trailing spaces are dropped so that the comparison does not depend on whether the space
        // at a break is counted with the line before it.
        while (!line.empty() && line.back() == U' ') {
            line.pop_back();
        }
        // Accepts several ways to share out the words, since the exact break depends on the font's
        // widths. A split word such as "gam" matches none of them.
        EXPECT_TRUE(line == U"alpha beta" || line == U"gamma delta" || line == U"alpha" ||
                    line == U"beta" || line == U"gamma" || line == U"delta" ||
                    line == U"beta gamma")
            << "line " << i;
    }
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    text->text = "TRY AGAIN";
    text->bestFit = true;
    text->minSize = 8;
    text->maxSize = 120;
    // With wrapping on, a larger size could fit by moving AGAIN to a second line. Turning it off
    // ties the fit to the size of a single line.
    text->wrap = false;
    auto* rt = text->GetComponent<RectTransform>();
    rt->sizeDelta = Vec2(150, 40);
    ui->LayoutNow();
    const TextLayout& t = text->Layout();
    // Strictly between the limits, so the size was found by fitting and is not simply minSize or
    // maxSize handed back.
    EXPECT_GT(t.fontSize, 8);
    EXPECT_LT(t.fontSize, 120);
    EXPECT_LE(t.width, 150.01f);
    EXPECT_LE(t.height, 40.01f);
    // Copied out now because t is a reference to the label's layout, and the second LayoutNow
    // below may change what it refers to.
    int fitted = t.fontSize;
    // One size up no longer fits.
    text->bestFit = false;
    text->fontSize = fitted + 1;
    ui->LayoutNow();
    const TextLayout& bigger = text->Layout();
    // Either direction may be the tight one, so one overflow is enough. If both still fitted, the
    // size chosen before was not the largest.
    EXPECT_TRUE(bigger.width > 150.0f || bigger.height > 40.0f);
}

TEST_F(TextLayoutTest, BrokenUtf8StillLaysOut) {
    // 0xff cannot occur in UTF-8, and 0xc3 announces a two-byte character whose second byte is
    // missing because the string ends. Each of the two becomes one U+FFFD, so the decoded text has
    // four characters.
    text->text = std::string("ok\xff\xc3", 4);
    ui->LayoutNow();
    std::u32string decoded = DecodeUtf8(text->text);
    EXPECT_EQ(decoded, (std::u32string{U'o', U'k', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(text->Layout().lines.size(), 1u);
}

using UiTweens = UiFixture;

// Runs tweens on three components of one object at once, then checks the two ways a tween can end
// early: DOKill, and destruction of its target.
TEST_F(UiTweens, TweensDriveTheFieldsAndDieWithTheirTarget) {
    GameObject* canvas = PixelCanvas();
    GameObject* go = Box("Panel", canvas, {0, 0}, {100, 100});
    auto* rt = go->GetComponent<RectTransform>();
    auto* image = go->GetComponent<UiImage>();
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    image->fillAmount = 0.0f;
    DOAnchorPos(*rt, Vec2(50, 80), 0.5f);
    DOSizeDelta(*rt, Vec2(200, 10), 0.5f);
    DOFade(*group, 1.0f, 0.5f);
    DOFade(*image, 0.25f, 0.5f);
    DOFillAmount(*image, 2.0f, 0.5f);  // clamped to 1
    // Enough frames for the half-second tweens to finish. The exact comparisons below then require
    // them to land on their end values, not merely come close.
    engine.Run(40, kDt);
    EXPECT_EQ(rt->anchoredPosition, Vec2(50, 80));
    EXPECT_EQ(rt->sizeDelta, Vec2(200, 10));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);

    DOColor(*image, Colors::Red, 1.0f);
    // The fade and fill tweens on this image have already finished and no longer count, so the one
    // killed is the colour tween just started.
    EXPECT_EQ(DOKill(*image), 1);
    DOAnchorPosX(*rt, 500.0f, 1.0f);
    // The position tween still has its target's address when the object goes away. Running on past
    // its full second shows that it stops by itself and does not write to a dead RectTransform.
    Destroy(go);
    engine.Run(70, kDt);  // ends silently with its target
}

using UiPrefab = UiFixture;

TEST_F(UiPrefab, PanelsAreAuthoredInJson) {
    // Enum values are written as names, a colour as a hex string, and targetGraphic as a path
    // below the root, so Grid/Upgrade leads from Canvas to Grid and on to Upgrade.
    const char* json = R"({
      "name": "Canvas",
      "components": [ {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3, "matchWidthOrHeight": 1} ],
      "children": [
        { "name": "Grid",
          "components": [ {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                          {"type": "GridLayoutGroup", "cellSize": [318, 408], "constraint": "FixedColumnCount",
                           "constraintCount": 3, "childAlignment": "MiddleCenter"},
                          {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false} ],
          "children": [
            { "name": "Upgrade",
              "components": [ {"type": "RectTransform"},
                              {"type": "UiImage", "color": "#ff8000", "imageType": "Filled", "fillMethod": "Horizontal",
                               "fillAmount": 0.4},
                              {"type": "Button", "pressedScale": 0.9, "targetGraphic": "Grid/Upgrade"} ] },
            { "name": "Label",
              "components": [ {"type": "RectTransform"},
                              {"type": "Text", "text": "关卡", "fontSize": 48, "alignment": "MiddleCenter",
                               "bold": true} ] },
            { "name": "Fx", "components": [ {"type": "RectTransform"}, {"type": "UiMesh"}, {"type": "RectMask2D"} ] }
          ] }
      ] })";
    PrefabResult r = PrefabLoader::LoadText(json, "ui-test.json", engine.templates());
    ASSERT_TRUE(r) << r.error;
    // The loader returns a template tree. Everything checked below is read from the instantiated
    // copy, so values have to survive both the parsing and the copying.
    GameObject* live = Instantiate(*r.root);
    auto* canvas = live->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 3);
    Transform* grid = live->transform().Find("Grid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->gameObject().GetComponent<GridLayoutGroup>()->constraint,
              GridConstraint::FixedColumnCount);
    EXPECT_FALSE(grid->gameObject().GetComponent<CanvasGroup>()->blocksRaycasts);
    auto* image = grid->Find("Upgrade")->gameObject().GetComponent<UiImage>();
    EXPECT_EQ(image->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.4f);
    auto* button = grid->Find("Upgrade")->gameObject().GetComponent<Button>();
    // Compares with the image found in the live tree, so the path must have become a reference
    // inside this copy and must not still point into the template.
    EXPECT_EQ(button->targetGraphic.get(), image);
    auto* label = grid->Find("Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->text, "关卡");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    engine.Step(kDt);
    // A single quad has four vertices, so more than four means the panel drew more than one plain
    // rectangle.
    EXPECT_GT(ui->drawList().vertices.size(), 4u);

    // A bad field is a load error naming the field, not a crash.
    PrefabResult bad = PrefabLoader::LoadText(
        R"({"name": "X", "components": [{"type": "UiImage", "fillMethod": "Spiral"}]})", "bad.json",
        engine.templates());
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("fillMethod"), std::string::npos) << bad.error;
}

}  // namespace

namespace {

// Copies the render queue's UI list while the frame is being drawn.
struct QueueProbe : EngineSystem {
    // Held by value, so it can still be read after engine.Step has returned.
    UiDrawList seen;
    void Render() override { seen = RenderQueue::Current().ui; }
    // Sets this system's place in the frame. The probe has to run once the UI list is in the
    // queue, or it would copy an empty or outdated one.
    int order() const override { return 500; }
};

TEST_F(TextLayoutTest, CentredTextLandsInsideItsRectangleOnScreen) {
    engine.AddSystem(std::make_unique<RenderWorld>());
    // The engine owns the system; probe is a borrowed pointer and stays usable while the engine
    // keeps it.
    auto* probe = engine.AddSystem(std::make_unique<QueueProbe>());
    // A scaled canvas (0.5 on this screen), a dark panel, a centred label.
    GameObject* root = GameObject::Create("Scaled");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", &root->transform());
    auto* prt = panel->AddComponent<RectTransform>();
    // In canvas units. At a scale of 0.5 this is 400 x 100 pixels, and the 72-unit text comes out
    // as 36.
    prt->sizeDelta = Vec2(800, 200);
    panel->AddComponent<UiImage>()->color = Color(0.1f, 0.1f, 0.3f, 1.0f);
    GameObject* label = GameObject::Create("Label", &panel->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    auto* t = label->AddComponent<Text>();
    t->text = "关卡 Level 12";
    t->fontSize = 72;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Colors::Yellow;
    engine.Step(kDt);
    Image shot = test::Rasterise(probe->seen, static_cast<int>(kW), static_cast<int>(kH));
    // Setting this variable to a path writes the picture there for a look by eye. It has no effect
    // on the checks.
    if (const char* dump = std::getenv("SIEGERUN_UI_DUMP")) {
        shot.SavePng(dump);
    }
    // Panel: 400 x 100 screen pixels centred on (270, 480).
    Vec2 lo(1e9f), hi(-1e9f);
    int inked = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            Color c = shot.GetPixel(x, y);
            // The panel's own colour (0.1, 0.1, 0.3) passes the blue limit but fails red and
            // green, so it is not counted as ink.
            if (c.r > 0.5f && c.g > 0.5f && c.b < 0.4f) {  // yellow-ish glyph pixels
                ++inked;
                lo = glm::min(lo, Vec2(x, y));
                hi = glm::max(hi, Vec2(x, y));
            }
        }
    }
    EXPECT_GT(inked, 300);
    // The panel's edges: 270 - 200 = 70 and 270 + 200 = 470 across, 480 - 50 = 430 and 480 + 50 =
    // 530 down.
    EXPECT_GE(lo.x, 70);
    EXPECT_LE(hi.x, 470);
    EXPECT_GE(lo.y, 430);
    EXPECT_LE(hi.y, 530);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 270.0f, 6.0f);
    // Looser than the horizontal check, because glyph ink does not fill its line evenly above and
    // below, so its middle can sit a little off the line's middle.
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 480.0f, 10.0f);
}

}  // namespace

namespace {

TEST_F(Drawing, SlicedKeepsCornersAndPreserveAspectKeepsShape) {
    GameObject* canvas = PixelCanvas();
    GameObject* go = Box("Frame", canvas, {100, kH - 200}, {100, 50});  // top-left at (100, 150)
    auto* image = go->GetComponent<UiImage>();
    auto sprite = Sprite::FromImage(std::make_shared<Image>(30, 30), "frame");
    // Ten pixels on each side of a 30 x 30 image leave a 10 x 10 centre, which gives three columns
    // by three rows.
    sprite->border = Vec4(10.0f);
    image->sprite = sprite;
    image->type = ImageType::Sliced;
    struct Case {
        const char* name;
        Vec2 size;
        size_t quads;
        Vec2 cornerSize;  // the top-left piece
    };
    // At 15 x 15 two borders of 10 do not fit side by side. They shrink by 15 / 20 to 7.5 each,
    // nothing is left for the middle pieces, and just the four corners are drawn.
    const Case cases[] = {
        {"roomy", {100, 50}, 9, {10, 10}},
        {"smaller than its borders", {15, 15}, 4, {7.5f, 7.5f}},
    };
    for (const Case& c : cases) {
        go->GetComponent<RectTransform>()->sizeDelta = c.size;
        engine.Step(kDt);
        const UiDrawList& list = ui->drawList();
        ASSERT_EQ(list.indices.size(), c.quads * 6) << c.name;
        // Quads come bottom row first; find the piece touching the top-left corner.
        bool found = false;
        for (size_t q = 0; q < c.quads; ++q) {
            const Vec2 tl = list.vertices[q * 4 + 1].position;  // second corner is the top-left
            const Vec2 br = list.vertices[q * 4 + 3].position;
            // The box grows upwards from its bottom-left pivot, so its bottom stays at 200 from
            // the top and its top edge is 200 - 50 = 150 for the first case and 200 - 15 = 185 for
            // the second.
            if (tl == Vec2(100, kH - (kH - 200) - c.size.y)) {
                EXPECT_NEAR(br.x - tl.x, c.cornerSize.x, 1e-3f) << c.name;
                EXPECT_NEAR(br.y - tl.y, c.cornerSize.y, 1e-3f) << c.name;
                EXPECT_EQ(list.vertices[q * 4 + 1].uv, Vec2(0, 0)) << c.name;
                found = true;
            }
        }
        // The corner checks sit inside an if, so without this one a list with no matching quad
        // would pass.
        EXPECT_TRUE(found) << c.name;
    }

    // A 2:1 sprite in a square, centred pivot: drawn 100 x 50 in the middle.
    go->GetComponent<RectTransform>()->pivot = Vec2(0.5f);
    go->GetComponent<RectTransform>()->sizeDelta = Vec2(100, 100);
    image->type = ImageType::Simple;
    image->sprite = Sprite::FromImage(std::make_shared<Image>(100, 50), "wide");
    image->preserveAspect = true;
    engine.Step(kDt);
    Coverage cov = Cover(ui->drawList());
    EXPECT_NEAR(cov.hi.x - cov.lo.x, 100, 1e-3f);
    EXPECT_NEAR(cov.hi.y - cov.lo.y, 50, 1e-3f);
    // The pivot is still 200 pixels from the top, so the picture spans 175 to 225 inside a square
    // that spans 150 to 250.
    EXPECT_NEAR((cov.lo.y + cov.hi.y) * 0.5f, kH - (kH - 200), 1e-3f);  // centred on the pivot
}

}  // namespace

namespace {

TEST_F(Drawing, WorldSpaceCanvasIsProjectedAndTakesNoPresses) {
    GameObject* bar = GameObject::Create("HpBar");
    bar->transform().SetPosition(Vec3(1, 2, 0));
    // Turns canvas units into world units: 100 x 20 becomes 1 x 0.2, centred on (1, 2).
    bar->transform().SetLocalScale(Vec3(0.01f));
    auto* rt = bar->AddComponent<RectTransform>();
    rt->sizeDelta = Vec2(100, 20);
    bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    GameObject* fill = CreateUiObject("Fill", &bar->transform());
    fill->GetComponent<RectTransform>()->StretchToParent();
    auto* image = fill->AddComponent<UiImage>();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0.5f;
    Log(fill, "F");

    engine.Step(kDt);
    EXPECT_TRUE(ui->drawList().vertices.empty()) << "no camera yet: nothing to draw";

    // An orthographic view: 100 pixels per world unit around the screen centre.
    ui->worldToClip = []() -> std::optional<Mat4> {
        // Clip space runs from -1 to 1 across 540 x 960 pixels, so one world unit has to become
        // 100 / 270 of the half width and 100 / 480 of the half height.
        return glm::scale(Mat4(1.0f), Vec3(100.0f / 270.0f, 100.0f / 480.0f, 1.0f));
    };
    engine.Step(kDt);
    Coverage cov = Cover(ui->drawList());
    // The bar starts at world x 0.5, which is 270 + 50 = 320. Its full width would end at 420, and
    // half of it ends at 370.
    EXPECT_NEAR(cov.lo.x, 320, 1e-2f);
    EXPECT_NEAR(cov.hi.x, 370, 1e-2f);  // half filled
    EXPECT_NEAR(cov.lo.y, kH - 690, 1e-2f);
    EXPECT_NEAR(cov.hi.y, kH - 670, 1e-2f);
    // The bar never moved: game code owns a world canvas's Transform.
    EXPECT_EQ(bar->transform().position(), Vec3(1, 2, 0));

    // This point lies inside the filled part just measured, so the empty log means the canvas
    // ignores the press and not that the press missed.
    Down(TopLeft({330, 680}));
    Up(TopLeft({330, 680}));
    EXPECT_EQ(log, std::vector<std::string>{});
}

}  // namespace

namespace {

// White text on a white panel is invisible; only its outline and shadow show.
TEST_F(TextLayoutTest, OutlineAndShadowDrawDarkInkAroundTheGlyphs) {
    engine.AddSystem(std::make_unique<RenderWorld>());
    auto* probe = engine.AddSystem(std::make_unique<QueueProbe>());
    GameObject* root = PixelCanvas();
    GameObject* panel = Box("Panel", root, {70, 380}, {400, 200});
    GameObject* label = Box("Label", panel, {0, 0}, {400, 200}, false);
    auto* t = label->AddComponent<Text>();
    t->text = "Level 12";
    t->fontSize = 64;
    t->bold = true;
    t->alignment = TextAnchor::MiddleCenter;
    struct Case {
        const char* name;
        float outline;
        Vec2 shadow;
        bool dark;         // dark ink around the glyphs
        bool shadowBelow;  // dark ink reaches below the glyphs' box
    };
    const Case cases[] = {
        {"plain", 0.0f, Vec2(0.0f), false, false},
        {"outline", 4.0f, Vec2(0.0f), true, false},
        {"outline and shadow", 4.0f, Vec2(0.0f, -8.0f), true, true},
        {"shadow only", 0.0f, Vec2(3.0f, -8.0f), true, true},
    };
    // Outline and shadow are set afresh in each round, so nothing carries over from the case
    // before.
    for (const Case& c : cases) {
        t->outlineWidth = c.outline;
        t->outlineColor = Color(0.1f, 0.1f, 0.2f, 1.0f);
        t->shadowOffset = c.shadow;
        t->shadowColor = Color(0.0f, 0.0f, 0.0f, 0.6f);
        engine.Step(kDt);
        Image shot =
            test::Rasterise(probe->seen, static_cast<int>(kW), static_cast<int>(kH), Colors::White);
        int dark = 0;
        float darkBottom = -1.0f, glyphBottom = -1.0f;
        const TextLayout& layout = t->Layout();
        for (const TextLayout::Quad& q : layout.quads) {
            // Quads are relative to the label's bottom-left corner, which is 380 pixels above the
            // bottom of the screen. The largest value after flipping y is the lowest glyph edge in
            // the picture.
            glyphBottom = std::max(glyphBottom, kH - (380.0f + q.min.y));
        }
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                Color px = shot.GetPixel(x, y);
                // The shadow counts as dark too: black at alpha 0.6 over white leaves 0.4, under
                // the limit of 0.5.
                if (px.r < 0.5f && px.g < 0.5f && x > 70 && x < 470) {
                    ++dark;
                    darkBottom = std::max(darkBottom, static_cast<float>(y));
                }
            }
        }
        EXPECT_EQ(dark > 200, c.dark) << c.name << ": " << dark << " dark pixels";
        // The outline reaches at most 4 pixels below the glyphs and stays within the margin, while
        // a shadow moved down by 8 goes past it. With no dark pixel darkBottom is still -1 and the
        // result is false.
        EXPECT_EQ(darkBottom > glyphBottom + 4.0f, c.shadowBelow)
            << c.name << ": dark to " << darkBottom << ", glyphs to " << glyphBottom;
    }
    // The outline grows the ink, never the layout.
    EXPECT_EQ(t->Layout().quads.size(), 7u) << "one quad per visible glyph";
}

}  // namespace
