/*
 * Checks a key slot that shows either a filled or an empty sprite on its image. The fixture builds
 * a canvas with one slot, and the tests switch it back and forth while comparing the sprite, the
 * empty flag and whether the image is drawn. The flag must change even when the sprite or the
 * image is missing.
 */
#include <gtest/gtest.h>

#include "crowd/KeyDisplay.h"
#include "game/UiTestKit.h"
#include "sdk/SdkFakes.h"

namespace {

std::shared_ptr<eng::Sprite> MakeSprite(const char* name) {
    return eng::Sprite::FromImage(std::make_shared<eng::Image>(4, 4), name);
}

class KeyDisplayTest : public uitest::UiWorld {
  protected:
    // Members are initialised in the order they are declared, so the canvas has to stay above the
    // slot built on it.
    eng::GameObject* canvas = PixelCanvas();
    eng::GameObject* slotObject = Box("Slot1", canvas, {10, 10}, {40, 40});
    KeyDisplay* slot = slotObject->AddComponent<KeyDisplay>();
    eng::UiImage* image = slotObject->GetComponent<eng::UiImage>();
};

TEST_F(KeyDisplayTest, ShowsTheFilledOrTheEmptySprite) {
    slot->key = MakeSprite("key");
    slot->hideKey = MakeSprite("keyEmpty");
    slot->SetImageKey();
    EXPECT_EQ(image->sprite, slot->key);
    EXPECT_FALSE(slot->isEmpty);
    slot->SetEmpty();
    EXPECT_EQ(image->sprite, slot->hideKey);
    EXPECT_TRUE(slot->isEmpty);
    EXPECT_TRUE(image->enabled());
}

TEST_F(KeyDisplayTest, AMissingSpriteLogsOnceAndDrawsNothing) {
    slot->hideKey = MakeSprite("keyEmpty");
    sdktest::LogCapture log;
    slot->SetImageKey();
    // The repeated call is what shows that the missing sprite is logged once and not per call.
    slot->SetImageKey();
    EXPECT_FALSE(image->enabled()) << "an image without a sprite would draw a plain box";
    EXPECT_FALSE(slot->isEmpty);
    slot->SetEmpty();
    EXPECT_TRUE(image->enabled());
    const std::string text = log.Text();
    size_t count = 0;
    for (size_t at = text.find("'key' sprite"); at != std::string::npos;
         at = text.find("'key' sprite", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << text;
}

TEST_F(KeyDisplayTest, ASlotWithoutAnImageIsSkipped) {
    // The last argument leaves the box without an image.
    eng::GameObject* bare = Box("Bare", canvas, {60, 10}, {40, 40}, false);
    auto* k = bare->AddComponent<KeyDisplay>();
    k->key = MakeSprite("key");
    k->SetImageKey();  // logged, no crash
    EXPECT_FALSE(k->isEmpty);
    // An image added later is found at the next call.
    auto* img = bare->AddComponent<eng::UiImage>();
    k->SetImageKey();
    EXPECT_EQ(img->sprite, k->key);
}

}  // namespace
