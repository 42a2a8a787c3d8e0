/*
 * Drives the SDK manager's picture cache, screenshots, downloads and start counter, and the file
 * helper, against the fixture's data folder and fake services. A URL becomes an id, the id becomes
 * a file path, and saving, checking and loading a picture go through that id. Screenshots and
 * downloads answer through callbacks, so those tests run a frame before they look at the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/device/FileHandler.h"
#include "sdk/device/SDKManager.h"

using namespace tolvo::sdk;
using sdktest::LogCapture;

namespace {

// Tests that replace the engine go on with static functions or create a new component; they do not
// touch this manager pointer again.
class SDKManagerTest : public sdktest::SdkTest {
  protected:
    SDKManager* manager = nullptr;
    SDKManagerTest() { manager = eng::GameObject::Create("Sdk")->AddComponent<SDKManager>(); }

    // White where x + y is even and red where it is odd, so direct neighbours differ and a picture
    // read back with shifted pixels does not compare equal.
    static eng::Image Checker(int w, int h) {
        eng::Image img(w, h, eng::Colors::White);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if ((x + y) % 2) {
                    img.SetPixel(x, y, eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
                }
            }
        }
        return img;
    }
};

TEST_F(SDKManagerTest, CacheIdsAreBase64WithoutSlashes) {
    struct Case {
        std::string url;
        std::string id;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"?\?\?", "Pz8"},  // "Pz8/" without its slash
        {"https://cdn.test/i/?\?\?>>>.png", "aHR0cHM6Ly9jZG4udGVzdC9pLz8Pz4+Pi5wbmc="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SDKManager::createIdImgFromUrl(c.url), c.id) << c.url;
    }
    // Every byte value, in every position of a 3-byte group.
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    // Dropping 0, 1 or 2 leading bytes moves each remaining value to another place in its group,
    // and with it to other six-bit digits.
    for (size_t shift = 0; shift < 3; ++shift) {
        EXPECT_EQ(SDKManager::createIdImgFromUrl(all.substr(shift)).find('/'), std::string::npos);
    }
}

TEST_F(SDKManagerTest, CachedPictureRoundTripsThroughTheDataFolder) {
    std::string id = SDKManager::createIdImgFromUrl("https://cdn.test/icons/?\?\?.png");
    EXPECT_EQ(SDKManager::getPathFromIdImg(id), dataDir.string() + "/image_" + id + ".dat");
    EXPECT_FALSE(SDKManager::checkTextureInLocal(id));
    // A missing file gives an empty result from the load itself, so a caller need not check first.
    EXPECT_FALSE(SDKManager::LoadTextureInLocal(id, 4, 4));
    SDKManager::SaveTextureInLocal(Checker(4, 4), id);
    ASSERT_TRUE(SDKManager::checkTextureInLocal(id));
    auto same = SDKManager::LoadTextureInLocal(id, 4, 4);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixels, Checker(4, 4).pixels);
    auto bigger = SDKManager::LoadTextureInLocal(id, 8, 8);
    ASSERT_TRUE(bigger);
    EXPECT_EQ(bigger->width, 8);
    // Doubling the size maps column 2 to source column 2 * 4 / 8 = 1, which is red. Exact equality
    // needs the nearest pixel; blending neighbours would give pink.
    EXPECT_EQ(bigger->GetPixel(2, 0), Checker(4, 4).GetPixel(1, 0));
}

TEST_F(SDKManagerTest, ADataFolderGivenWithATrailingSlashStillCachesPictures) {
    // The first engine is gone before the second starts on the same folder. The expected path
    // holds a single slash although the configured folder already ends in one.
    engine.reset();
    eng::EngineConfig config;
    config.dataDir = dataDir.string() + "/";  // --data-dir /x/
    engine.emplace(config);
    std::string id = SDKManager::createIdImgFromUrl("https://cdn.test/icons/a.png");
    EXPECT_EQ(SDKManager::getPathFromIdImg(id), dataDir.string() + "/image_" + id + ".dat");
    SDKManager::SaveTextureInLocal(Checker(2, 2), id);
    EXPECT_TRUE(SDKManager::checkTextureInLocal(id));
}

TEST_F(SDKManagerTest, CacheFileIsNamedByTheWholeIdWhileTheNameFits) {
    // "image_" + id + ".dat" is at most 255 bytes up to an id of 245.
    for (size_t length : {1u, 180u, 200u, 245u}) {
        std::string id(length, 'Q');
        EXPECT_EQ(SDKManager::getPathFromIdImg(id), dataDir.string() + "/image_" + id + ".dat")
            << length;
    }
    // With 246 characters the plain name would be 6 + 246 + 4 = 256 bytes, one too many. Such ids
    // get a shortened name that still starts with "image_" and the first 200 characters and stays
    // directly in the data folder.
    for (size_t length : {246u, 1200u}) {
        std::string id(length, 'Q');
        std::filesystem::path path = SDKManager::getPathFromIdImg(id);
        EXPECT_EQ(path.parent_path(), dataDir) << length;
        EXPECT_LE(path.filename().string().size(), 255u) << length;
        // rfind with position 0 tries just the start of the string, so a result of 0 means the
        // name has this prefix.
        EXPECT_EQ(path.filename().string().rfind("image_" + id.substr(0, 200), 0), 0u) << length;
        SDKManager::SaveTextureInLocal(Checker(2, 2), id);
        EXPECT_TRUE(SDKManager::checkTextureInLocal(id)) << length;
    }
}

TEST_F(SDKManagerTest, VeryLongUrlsStillGetACacheFile) {
    // The URL has 17 + 900 + 4 = 921 bytes, which makes 1,228 Base64 characters before slashes are
    // dropped, far above the 245 that fit.
    std::string url = "https://cdn.test/" + std::string(900, 'x') + ".png";
    std::string id = SDKManager::createIdImgFromUrl(url);
    SDKManager::SaveTextureInLocal(Checker(2, 2), id);
    EXPECT_TRUE(SDKManager::checkTextureInLocal(id));
    // 921 is a multiple of 3, so the longer URL's id begins with the whole first id. Names cut to
    // a common head would collide; the rest of the id has to count too.
    std::string other = SDKManager::createIdImgFromUrl(url + "?v=2");
    EXPECT_FALSE(SDKManager::checkTextureInLocal(other)) << "ids sharing a long head stay apart";
}

TEST_F(SDKManagerTest, BrokenCacheFileIsIgnoredWithALogLine) {
    std::string id = "broken";
    // A relative name lands in the data folder, and this one is the path that the id "broken" maps
    // to.
    ASSERT_TRUE(FileHandler::writeBytes("image_broken.dat", "not a png"));
    LogCapture log;
    EXPECT_FALSE(SDKManager::LoadTextureInLocal(id, 2, 2));
    EXPECT_NE(log.Text().find("cached image broken is unreadable"), std::string::npos);
}

TEST_F(SDKManagerTest, FilesOutsideTheDataFolderAreRefused) {
    LogCapture log;
    EXPECT_FALSE(FileHandler::writeBytes("/tmp/elsewhere.txt", "x"));
    EXPECT_FALSE(FileHandler::writeBytes("../escape.txt", "x"));
    // This path begins with the data folder and still leaves it, so comparing prefixes without
    // resolving ".." would let it through.
    EXPECT_FALSE(FileHandler::readBytes(dataDir.string() + "/../x"));
    EXPECT_NE(log.Text().find("outside the data folder refused"), std::string::npos);
    EXPECT_TRUE(FileHandler::writeBytes(dataDir.string() + "/inside.txt", "ok"));
    // The file written by absolute path is found by its relative name: both forms reach the same
    // file.
    EXPECT_EQ(FileHandler::readBytes("inside.txt"), "ok");
    EXPECT_TRUE(FileHandler::Delete("inside.txt"));
    EXPECT_FALSE(FileHandler::isExist("inside.txt"));
}

TEST_F(SDKManagerTest, ScreenshotIsTwentyFourBitRgbOfTheScreenAtTheEndOfTheFrame) {
    std::vector<std::pair<int, int>> asked;
    // Stands in for reading the frame back and records each request, so the test can tell that
    // there was one, at screen size.
    SdkHooks::readFrame = [&](int w, int h) -> std::optional<eng::Image> {
        asked.emplace_back(w, h);
        eng::Image frame(w, h, eng::Color(0.0f, 0.0f, 1.0f, 0.0f));   // as the readback: RGBA
        // Row 2, column 3 at four bytes a pixel. The width is widened first so that the index is
        // computed in size_t.
        frame.pixels[(2 * static_cast<size_t>(w) + 3) * 4 + 0] = 10;  // pixel (3, 2)
        frame.pixels[(2 * static_cast<size_t>(w) + 3) * 4 + 1] = 20;
        frame.pixels[(2 * static_cast<size_t>(w) + 3) * 4 + 2] = 30;
        return frame;
    };
    const int w = engine->screenWidth(), h = engine->screenHeight();
    bool called = false;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    manager->Screenshot([&](auto shot) {
        // A failed ASSERT in here leaves just the lambda, so the values are copied out and checked
        // in the test body, with the flag proving that the callback ran.
        called = true;
        ASSERT_TRUE(shot);
        width = shot->width;
        height = shot->height;
        pixels = shot->pixels;
    });
    EXPECT_FALSE(called) << "not before the frame is drawn";
    Frames(1);
    ASSERT_TRUE(called);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{w, h}}));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h * 3) << "3 bytes a pixel";
    // The same pixel at three bytes each. Six bytes also cover its blue right-hand neighbour,
    // which would be displaced if an alpha byte had been kept.
    const size_t at = (2 * static_cast<size_t>(w) + 3) * 3;
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + at, pixels.begin() + at + 6),
              (std::vector<uint8_t>{10, 20, 30, 0, 0, 255}));
}

TEST(RgbImageTest, RoundTripDropsAndRestoresAlpha) {
    eng::Image rgba(2, 1, eng::Color(1.0f, 0.0f, 0.0f, 0.25f));
    rgba.SetPixel(1, 0, eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
    RgbImage rgb = RgbImage::FromRgba(rgba);
    // Red stays 255 despite its alpha of 0.25: alpha is dropped, not multiplied in. On the way
    // back both pixels become opaque.
    EXPECT_EQ(rgb.pixels, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
    eng::Image back = rgb.ToImage();
    EXPECT_EQ(back.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_TRUE(RgbImage::FromRgba(eng::Image()).empty());
}

// No readFrame hook is set here. The callback must still run, with an empty result, or a caller
// would wait forever.
TEST_F(SDKManagerTest, ScreenshotWithoutReadbackGivesNull) {
    bool called = false;
    manager->Screenshot([&](auto img) {
        called = true;
        EXPECT_FALSE(img);
    });
    Frames(1);
    EXPECT_TRUE(called);
}

TEST_F(SDKManagerTest, DownloadedPictureIsCachedUnderItsUrlsId) {
    auto h = std::make_unique<sdktest::FakeHttp>();
    // The services take ownership of the fake, so a plain pointer is kept to answer its requests.
    sdktest::FakeHttp* http = h.get();
    services().http = std::move(h);
    std::vector<std::string> loaded;
    manager->DownloadImageWithCB("https://cdn.test/a.png",
                                 [&](const std::string& id) { loaded.push_back(id); });
    manager->DownloadImageWithCB("https://cdn.test/b.png",
                                 [&](const std::string& id) { loaded.push_back(id); });
    // Answers are addressed by request order: 0 is a.png, 1 is b.png. The 404 neither calls back
    // nor leaves a file.
    http->Answer(0, 200, *Checker(3, 3).EncodePng());
    http->Answer(1, 404, "");
    Frames(1);
    std::string id = SDKManager::createIdImgFromUrl("https://cdn.test/a.png");
    EXPECT_EQ(loaded, (std::vector<std::string>{id}));
    EXPECT_TRUE(SDKManager::checkTextureInLocal(id));
    EXPECT_FALSE(
        SDKManager::checkTextureInLocal(SDKManager::createIdImgFromUrl("https://cdn.test/b.png")));
}

TEST_F(SDKManagerTest, AppStartsAreCountedOncePerRun) {
    EXPECT_EQ(SDKManager::globalCountPlay, 1);
    // A second manager in the same run leaves the count at 1; the one created after StartEngine
    // belongs to a new run and raises it to 2.
    eng::GameObject::Create("Second")->AddComponent<SDKManager>();
    Frames(1);
    EXPECT_EQ(PrefsUtil::Instance().getInt("mem_gl_count_play", 0), 1);
    StartEngine();
    eng::GameObject::Create("Sdk")->AddComponent<SDKManager>();
    EXPECT_EQ(SDKManager::globalCountPlay, 2);
}

}  // namespace
