// UI particles: one quad per live particle in the element's space, sheet
// frames, a run that goes on while the game is paused, draw order and
// clipping by a UI mask.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/particles/ParticleSystem.h"
#include "platform/ui/Raster.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UiFixture.h"
#include "ui/ParticlesRenderer.h"

using eng::Vec2;
using eng::test::UiFixture;

namespace {

// Sets up a particle system and its UI renderer on one object. Tests read the mesh straight from
// the renderer, or step the engine when age, movement or drawing matters.
class UiParticles : public UiFixture {
  protected:
    eng::GameObject* canvas = PixelCanvas();

    // An effect at `pos` (bottom-left pixels) whose particles are born where
    // it is, unmoving, `size` wide, living `life` seconds; none emitted yet.
    std::pair<eng::ParticleSystem*, ParticlesRenderer*> Effect(eng::GameObject* parent, Vec2 pos,
                                                               float size, float life = 1.0f) {
        eng::GameObject* go = Box("Effect", parent, pos, {10, 10}, false);
        // With the pivot in the middle, `pos` is the centre of the element and so the point where
        // the particles are born.
        go->GetComponent<eng::RectTransform>()->pivot = Vec2(0.5f);
        // Switched off while it is configured, so that the system first wakes with playOnAwake
        // already false and emits nothing on its own.
        go->SetActive(false);
        auto* ps = go->AddComponent<eng::ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0.0f;
        ps->shape.enabled = false;
        ps->startSpeed = 0.0f;
        ps->startSize = size;
        ps->startLifetime = life;
        ps->startColor = eng::ColorRange(eng::Colors::Red);
        // A fixed seed keeps any random choice the same from run to run.
        ps->randomSeed = 3;
        auto* r = go->AddComponent<ParticlesRenderer>();
        r->particleTexture = std::make_shared<eng::Image>(8, 8);
        go->SetActive(true);
        return {ps, r};
    }
    void Step(float seconds) {
        // Adding a half rounds to the nearest whole number of frames. Without it, a quotient that
        // falls just below a whole number in floating point would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            engine.Step(kDt);
        }
    }
    // Fills a new helper by calling the renderer directly, so the geometry can be checked without
    // a frame or a draw list.
    static eng::VertexHelper Mesh(ParticlesRenderer& r) {
        eng::VertexHelper vh;
        r.OnPopulateMesh(vh);
        return vh;
    }
};

TEST_F(UiParticles, EachParticleIsASquareOfItsSizeTurnedByItsRotation) {
    auto [ps, r] = Effect(canvas, {200, 300}, 20.0f);
    struct Case {
        float rotation;
        Vec2 corners[4];  // bottom-left, top-left, top-right, bottom-right before turning
    };
    // A size of 20 puts the corners 10 from the centre. Turning clockwise by 90 degrees maps (x,
    // y) to (y, -x), so (-10, -10) becomes (-10, 10). At 45 degrees the corners lie on the axes at
    // 10 * sqrt(2) = 14.142.
    const Case cases[] = {
        {0.0f, {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}},
        {90.0f, {{-10, 10}, {10, 10}, {10, -10}, {-10, -10}}},  // clockwise on screen
        {45.0f, {{-14.142f, 0}, {0, 14.142f}, {14.142f, 0}, {0, -14.142f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        // Removes the particle of the previous case, so that exactly one quad is left to check.
        ps->Clear();
        ps->startRotation = c.rotation;
        ps->Emit(1);
        const eng::VertexHelper vh = Mesh(*r);
        ASSERT_EQ(vh.currentVertCount(), 4);
        ASSERT_EQ(vh.currentIndexCount(), 6);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(vh.vertices()[static_cast<size_t>(i)].position.x, c.corners[i].x, 1e-3f)
                << i;
            EXPECT_NEAR(vh.vertices()[static_cast<size_t>(i)].position.y, c.corners[i].y, 1e-3f)
                << i;
            EXPECT_EQ(vh.vertices()[static_cast<size_t>(i)].color, eng::Colors::Red);
        }
        // The whole texture, v from the top: the bottom-left corner shows its bottom-left.
        EXPECT_EQ(vh.vertices()[0].uv, Vec2(0, 1));
        EXPECT_EQ(vh.vertices()[2].uv, Vec2(1, 0));
    }
    // The particle of the last case is still alive, so two more make three quads of four vertices.
    ps->Emit(2);
    EXPECT_EQ(Mesh(*r).currentVertCount(), 12) << "one quad per live particle";
    r->gameObject().SetActive(false);
    EXPECT_EQ(Mesh(*r).currentVertCount(), 0) << "nothing while hidden";
}

TEST_F(UiParticles, SheetFramesFollowTheParticlesAge) {
    auto [ps, r] = Effect(canvas, {200, 300}, 20.0f, 1.0f);
    ps->textureSheetAnimation.enabled = true;
    ps->textureSheetAnimation.tilesX = 4;
    ps->textureSheetAnimation.tilesY = 2;
    ps->textureSheetAnimation.mode = eng::TextureSheetMode::WholeSheet;
    EXPECT_EQ(r->sheetFrames(), 8);
    ps->Emit(1);
    // At 0.6 of a one-second life the sheet of 8 stands at 0.6 * 8 = 4.8, which is frame 4. Being
    // well inside the frame, the check does not hang on one step more or less.
    Step(0.6f);
    const eng::VertexHelper vh = Mesh(*r);
    ASSERT_EQ(vh.currentVertCount(), 4);
    // Frame 4 of 8: column 0, row 1.
    EXPECT_NEAR(vh.vertices()[1].uv.x, 0.0f, 1e-5f);
    EXPECT_NEAR(vh.vertices()[1].uv.y, 0.5f, 1e-5f);
    // Vertex 3 is the bottom-right corner: one column is 1/4 wide and one row 1/2 high, so the
    // frame ends at u 0.25 and v 1.
    EXPECT_NEAR(vh.vertices()[3].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(vh.vertices()[3].uv.y, 1.0f, 1e-5f);
}

TEST_F(UiParticles, TheEffectRunsWhileTheGameIsPausedAndReplaysWhenShownAgain) {
    auto [ps, r] = Effect(canvas, {200, 300}, 20.0f, 0.5f);
    ps->playOnAwake = true;
    ps->looping = false;
    ps->duration = 0.1f;
    ps->bursts = {eng::ParticleBurst{0.0f, 5, 1, 0.01f}};
    // Effect leaves its particles standing still at one point; here they need speed so that
    // movement can be seen.
    ps->startSpeed = 100.0f;
    ps->shape.enabled = true;
    engine.SetTimeScale(0.0f);
    // The effect was already shown once with playOnAwake false. Hiding and showing it starts it
    // again with the new settings.
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    Step(0.1f);
    ASSERT_EQ(ps->particleCount(), 5);
    const float before = Mesh(*r).vertices()[0].position.x;
    Step(0.1f);
    EXPECT_NE(Mesh(*r).vertices()[0].position.x, before) << "moves with time scale 0";
    // Now 0.8 seconds in, past the burst at the start and the half-second life, so all five are
    // gone.
    Step(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    Step(0.5f);
    EXPECT_EQ(ps->particleCount(), 0) << "a finished burst does not restart by itself";
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    Step(0.05f);
    EXPECT_EQ(ps->particleCount(), 5) << "shown again, it bursts again";
    EXPECT_FALSE(ps->renderEnabled) << "not also drawn as 3D billboards";
}

TEST_F(UiParticles, ParticlesDrawInHierarchyOrderAndAreClippedByAMask) {
    // Blue covers the whole canvas, so a particle cut off by the mask shows as blue at that point.
    eng::GameObject* back = Box("Back", canvas, {0, 0}, {540, 960});
    back->GetComponent<eng::UiImage>()->color = eng::Colors::Blue;
    eng::GameObject* mask = Box("Mask", canvas, {100, 100}, {200, 200}, false);
    mask->AddComponent<eng::RectMask2D>();
    // Centred on the mask's right edge: half inside, half outside.
    auto [ps, r] = Effect(mask, {200, 100}, 80.0f);
    ps->Emit(1);
    eng::GameObject* front = Box("Front", canvas, {270, 190}, {20, 20});
    front->GetComponent<eng::UiImage>()->color = eng::Colors::Green;
    engine.Step(kDt);
    const eng::Image shot = eng::test::Rasterise(ui->drawList(), 540, 960);
    // The image counts rows from the top while the test counts from the bottom: y 200 is row 759.
    const auto at = [&](int x, int yUp) { return shot.GetPixel(x, 960 - 1 - yUp); };
    EXPECT_EQ(at(265, 200), eng::Colors::Red) << "inside the mask";
    EXPECT_EQ(at(320, 200), eng::Colors::Blue) << "cut at the mask's edge";
    EXPECT_EQ(at(280, 200), eng::Colors::Green) << "a later element draws over the particles";
    const auto& batches = ui->drawList().batches;
    ASSERT_GE(batches.size(), 3u);
    // Batch 0 is the blue background, so the particles come next and before the green box, as in
    // the hierarchy.
    EXPECT_EQ(batches[1].texture, r->particleTexture);
    ASSERT_TRUE(batches[1].clip.has_value());
}

TEST_F(UiParticles, WithoutAParticleSystemItDisablesItself) {
    eng::GameObject* go = Box("Lonely", canvas, {0, 0}, {10, 10}, false);
    auto* r = go->AddComponent<ParticlesRenderer>();
    // It is already off right after being added. The step that follows makes sure a frame with
    // such an object runs through.
    EXPECT_FALSE(r->enabled());
    engine.Step(kDt);
}

}  // namespace
