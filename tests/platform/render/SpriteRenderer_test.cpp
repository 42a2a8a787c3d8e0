/*
 * Checks how a sprite's size in pixels turns into corners in the object's own space, and that the
 * render world lists a sprite renderer while its object is active and drops it on deactivation or
 * destruction.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

using namespace eng;

namespace {

using SpriteRendererTest = test::RenderTest;

TEST_F(SpriteRendererTest, WorldSizeComesFromPixelsPerUnitAndPivot) {
    struct Case {
        float pixelsPerUnit;
        Vec2 pivot;
        Vec3 bottomLeft, topRight;
    } cases[] = {
        {100.0f, {0.5f, 0.5f}, {-1.0f, -0.5f, 0}, {1.0f, 0.5f, 0}},
        {100.0f, {0.0f, 0.0f}, {0, 0, 0}, {2.0f, 1.0f, 0}},
        {50.0f, {0.5f, 0.0f}, {-2.0f, 0, 0}, {2.0f, 2.0f, 0}},  // the backdrop standing on its base
        {0.0f, {0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}},             // broken: draws nothing
    };
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ppu " << c.pixelsPerUnit);
        // The image is 200 by 100 pixels, so 50 pixels per unit give 4 by 2 units; pivot (0.5, 0)
        // puts the origin at the middle of the bottom edge, hence x from -2 to 2 and y from 0 to
        // 2.
        auto sprite = Sprite::FromImage(std::make_shared<Image>(200, 100), "S");
        sprite->pixelsPerUnit = c.pixelsPerUnit;
        sprite->pivot = c.pivot;
        sr->sprite = sprite;
        Vec3 corners[4];
        sr->LocalCorners(corners);
        EXPECT_EQ(corners[0], c.bottomLeft);
        EXPECT_EQ(corners[2], c.topRight);
    }
    sr->sprite = nullptr;
    EXPECT_EQ(sr->size(), Vec2(0.0f));
}

TEST_F(SpriteRendererTest, EnabledSpritesAreListedForDrawing) {
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(world->spriteRenderers().size(), 1u);
    sr->gameObject().SetActive(false);
    EXPECT_TRUE(world->spriteRenderers().empty());
    sr->gameObject().SetActive(true);
    Destroy(sr);
    engine.Step(0.016f);
    EXPECT_TRUE(world->spriteRenderers().empty());
}

}  // namespace
