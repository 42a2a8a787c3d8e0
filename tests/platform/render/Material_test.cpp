/*
 * Checks how renderers share a material, when one gets its own copy, and how tweens and scene
 * settings reach what is drawn. Two renderers start on one shared material, so a change to it must
 * show on both, while a change to a copy must stay with one. Tweens and settings take effect as
 * the engine runs, so those tests step it before they compare.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialTweens.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

class MaterialTest : public test::RenderTest {
  protected:
    // Members are initialised in the order they are declared, so the material has to stay above
    // the two renderers that take it.
    std::shared_ptr<Material> shared = Material::Create("Theme", Colors::Blue);
    MeshRenderer* a = AddPart(nullptr, PrimitiveType::Cube, shared);
    MeshRenderer* b = AddPart(nullptr, PrimitiveType::Sphere, shared);
};

TEST_F(MaterialTest, ChangingASharedMaterialRecoloursEveryUser) {
    shared->color = Colors::Red;
    EXPECT_EQ(a->sharedMaterial()->color, Colors::Red);
    EXPECT_EQ(b->sharedMaterial()->color, Colors::Red);
}

TEST_F(MaterialTest, OwnMaterialIsACopyMadeOnce) {
    Material& own = a->material();
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(own.color, Colors::Blue) << "the copy starts as the shared one";
    own.color = Colors::Green;
    EXPECT_EQ(&a->material(), &own) << "a second call returns the same copy";
    EXPECT_EQ(shared->color, Colors::Blue);
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    // Later theme changes no longer reach the renderer with its own copy.
    shared->color = Colors::Red;
    EXPECT_EQ(a->sharedMaterial()->color, Colors::Green);
    // Handing it a shared material again makes the next material() copy afresh.
    a->SetSharedMaterial(shared);
    EXPECT_NE(&a->material(), shared.get());
}

// A copy starts out sharing the original's own material; recolouring the copy
// makes the copy its own and leaves the original as it was.
TEST_F(MaterialTest, ACopyOfARendererWithItsOwnMaterialOwnsNothingUntilItAsks) {
    // This gives the original its own material before it is copied, so the two renderers share
    // that one and not the theme material.
    a->material().color = Colors::Green;
    GameObject* copyObject = Instantiate(a->gameObject());
    auto* copy = copyObject->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMaterial(), a->sharedMaterial()) << "the copy draws like the original";

    copy->material().color = Colors::Red;
    EXPECT_NE(copy->sharedMaterial(), a->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->color, Colors::Green) << "the original keeps its colour";
    EXPECT_EQ(&copy->material(), copy->sharedMaterial()) << "the copy's own copy is made once";
    EXPECT_EQ(shared->color, Colors::Blue);
}

TEST_F(MaterialTest, ColourTweensReachEveryUserAndStopWithTheMaterial) {
    struct Case {
        const char* name;
        std::function<void(Material&)> start;
        Color end;
    } cases[] = {
        {"DOColor", [](Material& m) { DOColor(m, Colors::Red, 0.5f); }, Colors::Red},
        {"DOFade", [](Material& m) { DOFade(m, 0.25f, 0.5f); }, Color(0, 0, 1, 0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases tween the same material, so each one first resets the colour left by the one
        // before.
        shared->color = Colors::Blue;
        c.start(*shared);
        // Ten steps of 0.02 reach 0.2 of the 0.5 seconds, partway between start and end; the next
        // 30 bring the total to 0.8, past the end.
        engine.Run(10, 0.02f);
        Color mid = shared->color;
        EXPECT_NE(mid, Colors::Blue);
        EXPECT_NE(mid, c.end);
        engine.Run(30, 0.02f);
        EXPECT_EQ(a->sharedMaterial()->color, c.end);
        EXPECT_EQ(b->sharedMaterial()->color, c.end);
    }
    shared->color = Colors::Blue;
    DOColor(*shared, Colors::Red, 0.5f);
    engine.Run(5, 0.02f);
    // DOKill returns how many tweens it stopped. Just the one started here counts, as those from
    // the loop have finished.
    EXPECT_EQ(DOKill(*shared), 1);
    Color stopped = shared->color;
    // Another 0.6 seconds would have finished the tween, so an unchanged colour shows that it was
    // stopped.
    engine.Run(30, 0.02f);
    EXPECT_EQ(shared->color, stopped);
}

TEST_F(MaterialTest, RenderSettingsDriveTheRenderWorld) {
    GameObject* go = GameObject::Create("Look");
    auto* settings = go->AddComponent<RenderSettings>();
    settings->fog = true;
    settings->fogStart = 12.0f;
    settings->fogEnd = 90.0f;
    settings->fogColor = Colors::White;
    settings->clearColor = Colors::Black;
    // The component's values reach the render world during a step.
    engine.Step(0.016f);
    EXPECT_TRUE(world->fog.enabled);
    EXPECT_FLOAT_EQ(world->fog.start, 12.0f);
    EXPECT_FLOAT_EQ(world->fog.end, 90.0f);
    EXPECT_EQ(world->fog.color, Colors::White);
    EXPECT_EQ(world->clearColor, Colors::Black);
}

TEST_F(MaterialTest, ScreenCaptureWithoutAGpuGivesNothing) {
    engine.Step(0.016f);
    EXPECT_FALSE(ScreenCapture::ReadFrame().has_value());
}

}  // namespace
