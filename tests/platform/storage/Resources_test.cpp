/*
 * Writes small asset files into a temporary directory, points an Engine at it through assetsDir
 * and reads them back with the static Resources calls. The files are addressed by path without
 * extension, so the same kind of name finds a .json text or a .png picture. Since loaded sprites
 * are cached behind static calls, the cache is emptied before loading and again when a test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/storage/Resources.h"

using namespace eng;

namespace {

TEST(Resources, TextAndSpritesByPathWithoutExtension) {
    test::TempDir assets;
    std::filesystem::create_directories(assets.file("LevelConfig"));
    std::filesystem::create_directories(assets.file("Images"));
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(assets.file("LevelConfig/Level12.json")) << R"({"modules": [1, 2]})";
    Image img(4, 2, Color(1, 0, 0, 1));
    // One blue pixel in the bottom row of a red picture: a loader that flipped the rows would put
    // it at (3, 0).
    img.SetPixel(3, 1, Color(0, 0, 1, 1));
    ASSERT_TRUE(img.SavePng(assets.file("Images/Flag.png")));

    EngineConfig config;
    config.assetsDir = assets.str();
    Engine engine(config);
    Resources::ClearCache();
    auto text = Resources::LoadText("LevelConfig/Level12");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("modules"), std::string::npos);
    EXPECT_FALSE(Resources::LoadText("LevelConfig/Level13").has_value());

    auto sprite = Resources::LoadSprite("Images/Flag");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 4);
    EXPECT_EQ(sprite->height, 2);
    EXPECT_EQ(sprite->image->GetPixel(3, 1), Color(0, 0, 1, 1)) << "rows top to bottom survive PNG";
    EXPECT_EQ(Resources::LoadSprite("Images/Flag"), sprite) << "cached";

    // A path that climbs out of the assets directory gives an empty optional, just as a missing
    // text does; a missing sprite gives a null pointer.
    EXPECT_FALSE(Resources::LoadText("../etc/passwd").has_value());
    EXPECT_EQ(Resources::LoadSprite("Images/Missing"), nullptr);
    Resources::ClearCache();
}

// Settings beside a picture give it a nine-slice border; broken ones leave a plain sprite.
TEST(Resources, SpriteSettingsFileSetsTheBorderAndBrokenOnesAreIgnored) {
    test::TempDir assets;
    std::filesystem::create_directories(assets.file("Images"));
    // Each faulty settings row expects the same border and pivot as the row without a file.
    struct Case {
        const char* name;
        const char* settings;  // nullptr: no settings file
        Vec4 border;
        Vec2 pivot;
    };
    const Case cases[] = {
        {"none", nullptr, Vec4(0.0f), Vec2(0.5f)},
        {"border and pivot", R"({"border": [10, 12, 14, 16], "pivot": [0, 1]})",
         Vec4(10, 12, 14, 16), Vec2(0, 1)},
        {"broken JSON", R"({"border": [10, 12,)", Vec4(0.0f), Vec2(0.5f)},
        {"not numbers", R"({"border": [10, "x", 14, 16]})", Vec4(0.0f), Vec2(0.5f)},
        {"too few", R"({"border": [10, 12]})", Vec4(0.0f), Vec2(0.5f)},
        {"negative", R"({"border": [10, -1, 14, 16]})", Vec4(0.0f), Vec2(0.5f)},
    };
    EngineConfig config;
    config.assetsDir = assets.str();
    Engine engine(config);
    int i = 0;
    for (const Case& c : cases) {
        // Every row gets its own name, so the first, Panel0, has no settings file beside it.
        std::string name = "Images/Panel" + std::to_string(i++);
        ASSERT_TRUE(Image(8, 8, Colors::White).SavePng(assets.file(name + ".png")));
        if (c.settings) {
            std::ofstream(assets.file(name + ".sprite.json")) << c.settings;
        }
        Resources::ClearCache();
        auto sprite = Resources::LoadSprite(name);
        ASSERT_NE(sprite, nullptr) << c.name << ": the picture loads whatever its settings";
        EXPECT_EQ(sprite->border, c.border) << c.name;
        EXPECT_EQ(sprite->pivot, c.pivot) << c.name;
        EXPECT_EQ(sprite->width, 8) << c.name;
    }
    Resources::ClearCache();
}

}  // namespace
