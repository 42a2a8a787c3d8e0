// What the UI rebuilds from frame to frame: meshes only when they change,
// the canvas tree when its structure changes, nothing at all headless.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMesh.h"

using namespace eng;
using eng::test::UiFixture;

namespace {

// Images and texts that count their mesh builds.
class CountingImage : public UiImage {
    ENG_COMPONENT(CountingImage)
  public:
    // Counts the calls. The base class still makes the mesh, so the draw list is that of an
    // ordinary image.
    int builds = 0;
    void OnPopulateMesh(VertexHelper& vh) override {
        ++builds;
        UiImage::OnPopulateMesh(vh);
    }
};

class CountingText : public Text {
    ENG_COMPONENT(CountingText)
  public:
    int builds = 0;
    void OnPopulateMesh(VertexHelper& vh) override {
        ++builds;
        Text::OnPopulateMesh(vh);
    }
};

using Redraw = UiFixture;

// Changes to the shape, the fill or the text need a new mesh, while a move, a tint or a group's
// alpha is applied to the mesh already built. Each case therefore checks two things: how many
// builds the edit cost, and that the draw list shows the edit even when the cost was none.
TEST_F(Redraw, AMeshIsBuiltAgainOnlyWhenWhatItShowsChanges) {
    ASSERT_TRUE(Font::Instance().available()) << "no UI font (fonts-wqy-microhei)";
    GameObject* canvas = PixelCanvas();
    GameObject* bar = Box("Bar", canvas, {100, 100}, {200, 20}, false);
    auto* image = bar->AddComponent<CountingImage>();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    auto* group = bar->AddComponent<CanvasGroup>();
    auto* text = Box("Label", canvas, {100, 300}, {200, 40}, false)->AddComponent<CountingText>();
    text->text = "HP";
    engine.Step(kDt);
    // The first frame builds each mesh once. The cases below count from here, so a wrong start
    // stops the test.
    ASSERT_EQ(image->builds, 1);
    ASSERT_EQ(text->builds, 1);

    struct Case {
        const char* name;
        std::function<void()> edit;
        int imageBuilds, textBuilds;  // this frame
        std::function<bool()> shown;  // the draw list shows the edit
    };
    const UiDrawList& list = ui->drawList();
    // The bar is the first child of the canvas, so its quad opens the list and vertex 0 belongs to
    // it.
    auto firstColour = [&] { return list.vertices.at(0).color; };
    // The cases add up on one bar. It spans x from 100 to 300, so a fill of half ends at 200; with
    // the width cut to 100 the half ends at 150. The red set earlier becomes (0.5, 0, 0) under the
    // tint. The longer text must give more than the 18 indices of one bar and two letters.
    const Case cases[] = {
        {"a quiet frame", [] {}, 0, 0, [&] { return list.vertices.size() > 4; }},
        {"fill amount", [&] { image->fillAmount = 0.5f; }, 1, 0,
         [&] { return list.vertices[2].position.x == 200.0f; }},
        {"colour", [&] { image->color = Colors::Red; }, 1, 0,
         [&] { return firstColour() == Colors::Red; }},
        {"size", [&] { bar->GetComponent<RectTransform>()->sizeDelta.x = 100; }, 1, 0,
         [&] { return list.vertices[2].position.x == 150.0f; }},
        {"moved: placed again, not built",
         [&] { bar->GetComponent<RectTransform>()->anchoredPosition.x = 110; }, 0, 0,
         [&] { return list.vertices[0].position.x == 110.0f; }},
        {"tint", [&] { image->SetTint(Color(0.5f, 0.5f, 0.5f, 1.0f)); }, 0, 0,
         [&] { return firstColour() == Color(0.5f, 0, 0, 1); }},
        {"group alpha", [&] { group->alpha = 0.5f; }, 0, 0,
         [&] { return firstColour().a == 0.5f; }},
        {"text", [&] { text->text = "HP 100"; }, 0, 1,
         [&] { return list.indices.size() > 6 * (1 + 2); }},
        {"marked by hand", [&] { text->SetVerticesDirty(); }, 0, 1, [] { return true; }},
    };
    for (const Case& c : cases) {
        int imageBefore = image->builds, textBefore = text->builds;
        c.edit();
        engine.Step(kDt);
        engine.Step(kDt);  // the next frame builds nothing more
        EXPECT_EQ(image->builds - imageBefore, c.imageBuilds) << c.name;
        EXPECT_EQ(text->builds - textBefore, c.textBuilds) << c.name;
        EXPECT_TRUE(c.shown()) << c.name;
    }
}

// One tree goes through all the edits, and the letters tell which quads are drawn and in what
// order. A child is drawn after its parent, and the canvas made with 1 is drawn after the other
// one.
TEST_F(Redraw, StructureEditsReachTheDrawList) {
    GameObject* canvas = PixelCanvas();
    GameObject* other = PixelCanvas(1);
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    GameObject* a = Box("A", canvas, {0, 0}, {10, 10});
    a->GetComponent<UiImage>()->color = red;
    GameObject* b = Box("B", canvas, {0, 0}, {10, 10});
    b->GetComponent<UiImage>()->color = green;
    // The colours drawn, one letter a quad, back to front.
    auto drawn = [&] {
        std::string s;
        const UiDrawList& list = ui->drawList();
        // Everything drawn here is a plain quad of four vertices in one colour, so the first
        // vertex of each four is enough.
        for (size_t i = 0; i < list.vertices.size(); i += 4) {
            Color c = list.vertices[i].color;
            s += c == red ? 'r' : c == green ? 'g' : c == blue ? 'b' : '?';
        }
        return s;
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
        const char* expected;
    };
    GameObject* c = nullptr;
    // Each case starts from the tree the last one left. Disabling A's graphic hides A alone and
    // its child C stays, whereas destroying A takes C with it, leaving only B on the other canvas.
    // Disabling that canvas then empties the list.
    const Case cases[] = {
        {"as built", [] {}, "rg"},
        {"reordered", [&] { b->transform().SetAsFirstSibling(); }, "gr"},
        {"deactivated", [&] { b->SetActive(false); }, "r"},
        {"activated", [&] { b->SetActive(true); }, "gr"},
        {"added",
         [&] {
             c = Box("C", a, {0, 0}, {5, 5});
             c->GetComponent<UiImage>()->color = blue;
         },
         "grb"},
        {"graphic disabled", [&] { a->GetComponent<UiImage>()->SetEnabled(false); }, "gb"},
        {"graphic enabled", [&] { a->GetComponent<UiImage>()->SetEnabled(true); }, "grb"},
        {"moved to a canvas drawn on top", [&] { b->transform().SetParent(&other->transform()); },
         "rbg"},
        {"plain object added above",
         [&] {
             GameObject* holder = GameObject::Create("Holder", &canvas->transform());
             a->transform().SetParent(&holder->transform());
         },
         "rbg"},
        {"destroyed", [&] { Destroy(a); }, "g"},
        {"canvas disabled", [&] { other->GetComponent<Canvas>()->SetEnabled(false); }, ""},
    };
    for (const Case& k : cases) {
        k.edit();
        engine.Step(kDt);
        EXPECT_EQ(drawn(), k.expected) << k.name;
    }
}

TEST_F(Redraw, AMeshWithABadIndexIsCutThereAndLoggedWhenBuilt) {
    GameObject* canvas = PixelCanvas();
    auto* mesh = Box("Fx", canvas, {0, 0}, {10, 10}, false)->AddComponent<UiMesh>();
    // The first triangle is sound and the second names a vertex that was not added, so one mesh
    // shows both what is kept and what is refused.
    mesh->populate = [](VertexHelper& vh) {
        vh.AddVert({0, 0}, Colors::White, {0, 0});
        vh.AddVert({0, 5}, Colors::White, {0, 1});
        vh.AddVert({5, 5}, Colors::White, {1, 1});
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(0, 2, 7);  // no vertex 7
    };
    Log::BeginCapture();
    engine.Step(kDt);
    std::string log = Log::EndCapture();
    // The message has to carry the object's name, since that is how the faulty mesh is found in a
    // scene.
    EXPECT_NE(log.find("'Fx'"), std::string::npos) << log;
    EXPECT_EQ(ui->drawList().indices.size(), 3u) << "the good triangle is drawn";
    EXPECT_EQ(ui->drawList().vertices.size(), 3u);
}

// The two icons make 2 x 4 = 8 vertices, and that number must hold through all the moves. A nested
// canvas also drawn as a root would add 4, and one that was forgotten would lose 4.
TEST_F(Redraw, ACanvasBelowAnotherIsDrawnOnceAsPartOfIt) {
    GameObject* outer = PixelCanvas();
    GameObject* inner = PixelCanvas(5);  // a root canvas of its own, for now
    Box("Icon", inner, {0, 0}, {10, 10});
    Box("Back", outer, {0, 0}, {10, 10});
    engine.Step(kDt);
    EXPECT_EQ(ui->drawList().vertices.size(), 8u);
    inner->transform().SetParent(&outer->transform());  // now drawn with the outer one
    engine.Step(kDt);
    EXPECT_EQ(ui->drawList().vertices.size(), 8u);
    GameObject* holder = GameObject::Create("Holder");
    inner->transform().SetParent(&holder->transform());  // a root again, under a plain object
    engine.Step(kDt);
    EXPECT_EQ(ui->drawList().vertices.size(), 8u);
    // The inner canvas keeps its own parent here; only an object further up moves, and the change
    // must still be noticed.
    holder->transform().SetParent(&outer->transform());  // nested again, through its parent
    engine.Step(kDt);
    EXPECT_EQ(ui->drawList().vertices.size(), 8u);
}

TEST_F(Redraw, HeadlessBuildsNoMeshButPressesStillWork) {
    // Set before anything is built, so that even the first frame makes no mesh.
    engine.GetSystem<UiSystem>()->SetDrawing(false);
    GameObject* canvas = PixelCanvas();
    GameObject* go = Box("Play", canvas, {100, 100}, {200, 100}, false);
    auto* image = go->AddComponent<CountingImage>();
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    engine.Run(3, kDt);
    // The point (150, 150) is inside the button, which spans 100 to 300 across and 100 to 200 up.
    // Pointer events count y from the top, hence the conversion.
    Down(TopLeft({150, 150}));
    EXPECT_TRUE(ui->IsPointerOverUI());
    Up(TopLeft({150, 150}));
    // An edit that would cost a build if drawing were on; the count must stay at 0.
    image->fillAmount = 0.5f;
    engine.Run(3, kDt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->builds, 0);
    EXPECT_TRUE(ui->drawList().vertices.empty());
}

TEST_F(Redraw, WorldSpaceBarsFollowTheMainCamera) {
    engine.AddSystem(std::make_unique<RenderWorld>());
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPositionAndRotation({0, 6, -8}, Euler(30, 10, 0));
    auto* camera = cam->AddComponent<Camera>();
    GameObject* unit = GameObject::Create("Unit");
    GameObject* bar = GameObject::Create("HpBar", &unit->transform());
    bar->transform().SetLocalPosition({0, 2, 0});
    // Turns canvas units into world units: the bar of 100 x 20 becomes 1 x 0.2 and floats 2 above
    // the unit.
    bar->transform().SetLocalScale(Vec3(0.01f));
    bar->AddComponent<RectTransform>()->sizeDelta = Vec2(100, 20);
    bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    GameObject* fill = CreateUiObject("Fill", &bar->transform());
    fill->GetComponent<RectTransform>()->StretchToParent();
    fill->AddComponent<UiImage>();

    // The camera stays still and only the unit moves, so the bar has to be projected again each
    // time its parent is somewhere else.
    for (Vec3 at : {Vec3(0, 0, 0), Vec3(3, 0, 5), Vec3(-2, 1, 12)}) {
        unit->transform().SetPosition(at);
        engine.Step(kDt);
        const UiDrawList& list = ui->drawList();
        ASSERT_EQ(list.vertices.size(), 4u);
        // The bar's corners, where the camera puts them (top-left pixels).
        const Vec2 corners[4] = {{-50, -10}, {-50, 10}, {50, 10}, {50, -10}};
        // The corners are listed in the order of the quad's vertices: bottom left, top left, top
        // right, bottom right. The fill is stretched over the bar, so its quad has the same
        // corners.
        for (int i = 0; i < 4; ++i) {
            Vec3 world = bar->transform().TransformPoint(Vec3(corners[i], 0.0f));
            Vec3 s = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(list.vertices[static_cast<size_t>(i)].position.x, s.x, 0.01f);
            // WorldToScreenPoint counts y from the bottom and the draw list from the top, so the
            // expected value is turned over.
            EXPECT_NEAR(list.vertices[static_cast<size_t>(i)].position.y, kH - s.y, 0.01f);
        }
    }
    // The camera stands at z = -8 and looks towards positive z. Projecting points behind it would
    // give meaningless positions, so the bar must leave the list altogether.
    unit->transform().SetPosition({0, 0, -20});  // behind the camera
    engine.Step(kDt);
    EXPECT_TRUE(ui->drawList().vertices.empty());
}

}  // namespace
