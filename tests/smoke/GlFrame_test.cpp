// Pixel checks of the GL renderer. They need a display, so they run only
// when Smoke.GlFrameChecksPassUnderXvfb starts this binary again inside
// xvfb-run with SIEGERUN_GL_TESTS=1; a plain run skips them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace {

// Submits one UI quad every frame, as the UI canvas would.
class UiQuadSource : public Component {
    ENG_COMPONENT(UiQuadSource)
  public:
    Vec4 rect{0, 0, 10, 10};  // x, y, width, height in pixels from the top left
    std::optional<Vec4> clip;
    Color color = Colors::White;
    void LateUpdate() override {
        // The corners go round from the top left with y growing downwards: {0, 0, 48, 16} gives
        // (0,0), (48,0), (48,16), (0,16).
        Vec2 c[4] = {{rect.x, rect.y},
                     {rect.x + rect.z, rect.y},
                     {rect.x + rect.z, rect.y + rect.w},
                     {rect.x, rect.y + rect.w}};
        RenderQueue::Current().ui.AddQuad(nullptr, c, {0, 0, 1, 1}, color, clip);
    }
};

// Each test gets its own window, engine and camera. It adds objects, calls Frame() for one
// rendered picture, then reads pixels through At() for world points or GetPixel() for UI pixels.
class GlFrame : public ::testing::Test {
  protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs,
    // so it has to cope with pointers that are still null.
    void SetUp() override {
        if (!std::getenv("SIEGERUN_GL_TESTS")) {
            GTEST_SKIP() << "needs a display; run through Smoke.GlFrameChecksPassUnderXvfb";
        }
        backend = MakeSdlBackend();
        ASSERT_NE(backend, nullptr) << "no display inside xvfb-run";
        engine = std::make_unique<Engine>();
        ASSERT_TRUE(backend->Start(*engine, BackendOptions{96, 64, "gl test"}));
        world = engine->AddSystem(std::make_unique<RenderWorld>());
        // With a black clear colour and no ambient light, a spot where nothing was drawn reads as
        // black, which the tests use as the sign of an empty place.
        world->clearColor = Colors::Black;
        world->ambient = Colors::Black;
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        engine.reset();  // the renderer goes before the GL context
        backend.reset();
    }

    // Cubes given the same pointer share one material object, which the recolour and batching
    // tests rely on. The renderer is returned so that a test can change this one cube afterwards.
    MeshRenderer* AddUnlitCube(Vec3 at, std::shared_ptr<Material> material) {
        GameObject* go = GameObject::Create("Cube");
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    // Advances the engine by one step of 1/60 s and reads the picture back. A failed read fails
    // the test and gives an empty image, so the optional is not dereferenced without a value.
    Image Frame() {
        engine->Step(1.0f / 60.0f);
        auto img = ScreenCapture::ReadFrame();
        EXPECT_TRUE(img.has_value());
        return img ? *img : Image();
    }

    // The pixel where a world point lands (images run top to bottom).
    Color At(const Image& img, Vec3 world) const {
        // Screen y counts up from the bottom while image rows count down from the top. In the
        // 64-pixel frame a screen y of 10.7 is cut to 10 and becomes row 53.
        Vec3 s = camera->WorldToScreenPoint(world);
        return img.GetPixel(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    }

    // Compares by distance in RGB, so alpha plays no part. The limit of 0.05 lets a single channel
    // be off by about 12 steps of 255.
    static void ExpectColor(const Color& actual, const Color& expected, const char* what) {
        EXPECT_LT(glm::length(Vec3(actual) - Vec3(expected)), 0.05f)
            << what << ": got " << actual.r << "," << actual.g << "," << actual.b;
    }

    // Declared before the engine, so that even plain member destruction, which runs in reverse
    // order, destroys the engine first.
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Engine> engine;
    // The engine owns the RenderWorld, so this pointer is dead once TearDown has reset the engine.
    RenderWorld* world = nullptr;
    Camera* camera = nullptr;
};

TEST_F(GlFrame, SharedMaterialRecoloursEveryUserAndACopyOnlyItsOwner) {
    auto theme = Material::Create("Theme", Colors::Red);
    theme->unlit = true;
    MeshRenderer* left = AddUnlitCube({-1.5f, 0, 6}, theme);
    AddUnlitCube({1.5f, 0, 6}, theme);
    Image img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 6}), Colors::Red, "left");
    ExpectColor(At(img, {1.5f, 0, 6}), Colors::Red, "right");
    ExpectColor(At(img, {0, 0, 6}), Colors::Black, "between them: the clear colour");

    // Only the shared object is edited and no renderer is told, so the next frame has to pick the
    // new colour up by itself.
    theme->color = Colors::Green;
    img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 6}), Colors::Green, "left after the theme change");
    ExpectColor(At(img, {1.5f, 0, 6}), Colors::Green, "right after the theme change");

    // material() has to give the left cube its own copy before the write; if it returned the
    // shared object, the right cube would turn blue too.
    left->material().color = Colors::Blue;
    img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 6}), Colors::Blue, "left with its own copy");
    ExpectColor(At(img, {1.5f, 0, 6}), Colors::Green, "right keeps the shared colour");
}

TEST_F(GlFrame, InstanceColoursShowInOneInstancedDraw) {
    auto team = Material::Create("Team", Colors::Red);
    team->unlit = true;
    MeshRenderer* left = AddUnlitCube({-2.0f, 0, 6}, team);
    MeshRenderer* middle = AddUnlitCube({0, 0, 6}, team);
    AddUnlitCube({2.0f, 0, 6}, team);
    // The colours are set on the renderers and not through material(), so the three cubes keep one
    // shared material and can stay in one batch.
    left->SetInstanceColor(Colors::Blue);
    middle->SetInstanceColor(Colors::White);
    Image img = Frame();
    ExpectColor(At(img, {-2.0f, 0, 6}), Colors::Blue, "left, palette colour");
    ExpectColor(At(img, {0, 0, 6}), Colors::White, "middle, hit flash");
    ExpectColor(At(img, {2.0f, 0, 6}), Colors::Red, "right, the material's colour");
    const RenderStats& stats = engine->GetSystem<GlRenderer>()->stats();
    EXPECT_EQ(stats.meshBatches, 1);
    EXPECT_EQ(stats.drawCalls, 1) << "three colours, one instanced draw";

    middle->ClearInstanceColor();
    img = Frame();
    ExpectColor(At(img, {0, 0, 6}), Colors::Red, "middle after the flash");
    ExpectColor(At(img, {-2.0f, 0, 6}), Colors::Blue, "left keeps its colour");
}

TEST_F(GlFrame, AMeshWithBrokenIndicesIsSkippedAndTheRestStillDraws) {
    auto red = Material::Create("Red", Colors::Red);
    red->unlit = true;
    // The cube is copied before an index is damaged, so the mesh that Primitive returned stays
    // intact for whoever else uses it.
    auto broken = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Cube));
    broken->indices.back() = 100000;
    MeshRenderer* bad = AddUnlitCube({-1.5f, 0, 6}, red);
    bad->GetComponent<MeshFilter>()->mesh = broken;
    AddUnlitCube({1.5f, 0, 6}, red);
    Image img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 6}), Colors::Black, "the broken mesh");
    ExpectColor(At(img, {1.5f, 0, 6}), Colors::Red, "the cube beside it");
}

TEST_F(GlFrame, FogTakesFarSurfacesToTheFogColour) {
    auto white = Material::Create("White", Colors::White);
    white->unlit = true;
    // The fog runs from 5 to 20. The near cube at z 3 lies in front of that range and keeps its
    // white; the far one lies wholly behind it and must be pure red.
    world->fog = FogSettings{true, Colors::Red, 5.0f, 20.0f};
    AddUnlitCube({-1.0f, 0, 3}, white);
    MeshRenderer* far = AddUnlitCube({0, 0, 40}, white);
    far->transform().SetLocalScale(Vec3(8.0f));
    Image img = Frame();
    ExpectColor(At(img, {-1.0f, 0, 3}), Colors::White, "before the fog starts");
    // The cube is scaled by 8, so its front face is at 40 - 4 = 36, and y 2 is well inside its
    // half height of 4.
    ExpectColor(At(img, {0, 2.0f, 36}), Colors::Red, "past the fog's end");
}

TEST_F(GlFrame, EditedImagesAreUploadedAgainAndCopiesKeepTheirOwnTexture) {
    auto AddBackdrop = [](Vec3 at, std::shared_ptr<Image> image) {
        GameObject* go = GameObject::Create("Backdrop");
        go->transform().SetPosition(at);
        go->transform().SetLocalScale(Vec3(50.0f));  // 4 px at 100 px a unit: 2 units across
        go->AddComponent<SpriteRenderer>()->sprite =
            Sprite::FromImage(std::move(image), "Backdrop");
    };
    auto paint = [](Image& img, const Color& c) {
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                img.SetPixel(x, y, c);
            }
        }
        img.MarkChanged();
    };
    auto original = std::make_shared<Image>(4, 4, Colors::White);
    AddBackdrop({-1.5f, 0, 5}, original);
    Image img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 5}), Colors::White, "first upload");

    // The sprite holds the same Image as the test, so this edit reaches it without a new sprite.
    paint(*original, Colors::Blue);
    img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 5}), Colors::Blue, "after MarkChanged");

    auto copy = std::make_shared<Image>(*original);  // carries the original's GPU handle
    paint(*copy, Colors::Red);
    AddBackdrop({1.5f, 0, 5}, copy);
    // The copy is first drawn in this frame. Had its upload landed in the original's texture, the
    // second frame would show red on the left even if the original was drawn before the upload.
    Frame();
    img = Frame();
    ExpectColor(At(img, {-1.5f, 0, 5}), Colors::Blue, "the original after its copy was edited");
    ExpectColor(At(img, {1.5f, 0, 5}), Colors::Red, "the edited copy");
}

TEST_F(GlFrame, UiQuadsUseTopLeftPixelsAndHonourTheirClipRect) {
    auto* src = GameObject::Create("Ui")->AddComponent<UiQuadSource>();
    src->rect = {0, 0, 48, 16};
    src->color = Colors::Yellow;
    // The clip spans the full height of 64, so it cuts only in x: of the quad's 48 columns, those
    // below 24 remain.
    src->clip = Vec4(0, 0, 24, 64);
    Image img = Frame();
    ExpectColor(img.GetPixel(4, 4), Colors::Yellow, "inside the quad and the clip");
    ExpectColor(img.GetPixel(36, 4), Colors::Black, "inside the quad, outside the clip");
    ExpectColor(img.GetPixel(4, 40), Colors::Black, "below the quad");
}

}  // namespace
