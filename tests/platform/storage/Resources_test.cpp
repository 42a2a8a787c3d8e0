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
    std::ofstream(assets.file("LevelConfig/Level12.json")) << R"({"modules": [1, 2]})";
    Image img(4, 2, Color(1, 0, 0, 1));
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

    EXPECT_FALSE(Resources::LoadText("../etc/passwd").has_value());
    EXPECT_EQ(Resources::LoadSprite("Images/Missing"), nullptr);
    Resources::ClearCache();
}

}  // namespace
