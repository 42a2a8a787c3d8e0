// End-to-end smoke test of the window backend: the game renders the showcase
// scene in a virtual X display (xvfb-run, Mesa's software GL) and writes a
// screenshot, which must show a real picture. Skipped only when xvfb-run is
// not installed (scripts/install-deps installs it).

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "platform/storage/Image.h"

namespace fs = std::filesystem;

namespace {

// Share of pixels that have the image's most common colour (quantised to 5 bits a channel).
double DominantShare(const eng::Image& img) {
    std::map<uint32_t, size_t> counts;
    size_t best = 0;
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
        uint32_t key =
            (img.pixels[i] >> 3) << 10 | (img.pixels[i + 1] >> 3) << 5 | (img.pixels[i + 2] >> 3);
        best = std::max(best, ++counts[key]);
    }
    size_t n = img.pixels.size() / 4;
    return n == 0 ? 1.0 : static_cast<double>(best) / static_cast<double>(n);
}

// Nearly one colour: a renderer that drew nothing but the clear colour, or nothing at all.
bool LooksBlank(const eng::Image& img) {
    return img.empty() || DominantShare(img) > 0.9;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        std::string dir =
            p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

// A path for the shell (our paths hold no quotes).
std::string Quoted(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += "'";
    return q;
}

fs::path GameBinary() {
    // The test runs from build/<preset>/tests; the game sits one folder up.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "siegerun";
}

TEST(SmokeCheck, BlankDetectorTellsPicturesFromFlatFrames) {
    struct Case {
        const char* name;
        eng::Image image;
        bool blank;
    };
    eng::Image gradient(64, 64, eng::Colors::Black);
    eng::Image mostlySky(64, 64, eng::Color(0.5f, 0.7f, 0.9f, 1.0f));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            gradient.SetPixel(x, y, eng::Color(x / 63.0f, y / 63.0f, 0.5f, 1.0f));
            if (y >= 60) {
                mostlySky.SetPixel(x, y, eng::Colors::Red);
            }
        }
    }
    Case cases[] = {
        {"empty", eng::Image(), true},
        {"one colour", eng::Image(64, 64, eng::Colors::Black), true},
        {"sky with a sliver", mostlySky, true},
        {"gradient", gradient, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LooksBlank(c.image), c.blank) << c.name;
    }
}

class Smoke : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPath("xvfb-run")) {
            GTEST_SKIP() << "xvfb-run is not installed; scripts/install-deps adds it";
        }
        dir = fs::temp_directory_path() / ("siegerun-smoke-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure() && !dir.empty()) {
            fs::remove_all(dir);
        }
    }
    // Runs `command` in a fresh virtual display with Mesa's software GL; its output goes to `log`.
    static int InXvfb(const std::string& command, const fs::path& log) {
        // Mesa leaks by design at exit; the sanitizers still check everything else.
        // -noreset: by default the X server resets whenever its last client disconnects,
        // and a window opened during the reset finds no display. The GL checks open
        // and close one window per test, so under load one of them regularly hit it.
        // xvfb-run takes the next free display when ours is taken (-a); starting at a
        // number of our own keeps parallel runs apart, and retries cover the rest.
        std::string cmd = "xvfb-run -a -n ";
        cmd += std::to_string(100 + ::getpid() % 800);
        cmd +=
            " -s '-screen 0 1280x1024x24 -noreset' env ASAN_OPTIONS=detect_leaks=0 "
            "LIBGL_ALWAYS_SOFTWARE=1 ";
        cmd += command;
        cmd += " > " + Quoted(log) + " 2>&1";
        int rc = std::system(cmd.c_str());
        for (int retry = 0; rc != 0 && retry < 2; ++retry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            rc = std::system(cmd.c_str());
        }
        return rc;
    }
    fs::path dir;
};

TEST_F(Smoke, ShowcaseRendersAPicture) {
    fs::path game = GameBinary();
    ASSERT_TRUE(fs::exists(game)) << game;
    fs::path shot = dir / "out.png";
    std::string args = Quoted(game);
    args += " --scene " + Quoted(fs::path(SIEGERUN_SOURCE_ASSETS) / "scenes/showcase.json");
    args += " --frames 30 --screenshot " + Quoted(shot);
    args += " --data-dir " + Quoted(dir / "data");
    int rc = InXvfb(args, dir / "log.txt");
    ASSERT_EQ(rc, 0) << "the game failed; see " << (dir / "log.txt");
    auto image = eng::Image::LoadFile(shot.string());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    EXPECT_FALSE(LooksBlank(*image))
        << "dominant colour covers " << DominantShare(*image) * 100 << "%";
    // The sky is at the top and the scene below it differs from it.
    eng::Color top = image->GetPixel(image->width / 2, 4);
    eng::Color middle = image->GetPixel(image->width / 2, image->height * 2 / 3);
    EXPECT_GT(top.b, top.r) << "the top of the frame shows the sky";
    EXPECT_GT(glm::length(glm::vec3(top) - glm::vec3(middle)), 0.2f);

    // The UI panel's text rows hold glyphs: ink and background mixed, not a
    // flat block (the yellow Latin title, then the white Chinese subtitle).
    struct Row {
        const char* name;
        int x0, y0, x1, y1;
        bool (*ink)(const eng::Color&);
    };
    const Row rows[] = {
        {"Latin title", 180, 688, 360, 732,
         [](const eng::Color& c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.5f; }},
        {"Chinese subtitle", 180, 734, 420, 770,
         [](const eng::Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }},
    };
    for (const Row& row : rows) {
        int ink = 0, dark = 0;
        for (int y = row.y0; y < row.y1; ++y) {
            for (int x = row.x0; x < row.x1; ++x) {
                eng::Color c = image->GetPixel(x, y);
                if (row.ink(c)) {
                    ++ink;
                } else if (c.r < 0.3f && c.g < 0.3f && c.b < 0.4f) {
                    ++dark;
                }
            }
        }
        EXPECT_GT(ink, 150) << row.name << ": no glyph pixels";
        EXPECT_GT(dark, 150) << row.name << ": no panel between the glyphs";
    }
}

// The game scene (what the game opens without --scene): the menu draws over
// the sky and the track, and its level title has white glyphs with their dark
// outline.
TEST_F(Smoke, GameMenuRendersWithItsTitle) {
    fs::path game = GameBinary();
    ASSERT_TRUE(fs::exists(game)) << game;
    fs::path shot = dir / "menu.png";
    std::string args = Quoted(game);
    args += " --frames 20 --screenshot " + Quoted(shot);
    args += " --data-dir " + Quoted(dir / "data");
    int rc = InXvfb(args, dir / "menu-log.txt");
    ASSERT_EQ(rc, 0) << "the game failed; see " << (dir / "menu-log.txt");
    auto image = eng::Image::LoadFile(shot.string());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);
    EXPECT_FALSE(LooksBlank(*image))
        << "dominant colour covers " << DominantShare(*image) * 100 << "%";
    eng::Color sky = image->GetPixel(270, 6);
    EXPECT_GT(sky.b, sky.r) << "the sky at the top";
    // The title "Level 1": canvas rows 262..402 of 1920 from the top, centred.
    int white = 0, outline = 0;
    for (int y = 131; y < 201; ++y) {
        for (int x = 95; x < 445; ++x) {
            eng::Color c = image->GetPixel(x, y);
            if (c.r > 0.92f && c.g > 0.92f && c.b > 0.92f) {
                ++white;
            } else if (c.r < 0.25f && c.g < 0.25f && c.b < 0.45f) {
                ++outline;
            }
        }
    }
    EXPECT_GT(white, 600) << "no glyph pixels in the title";
    EXPECT_GT(outline, 400) << "no dark outline around the title's glyphs";
    // The three upgrade cards stand in a row near the bottom: the left strip
    // of each card's face is grey or blue, not the sand of the track.
    for (int x : {36, 207, 378}) {
        eng::Color c = image->GetPixel(x, 770);
        EXPECT_GT(c.b, c.r) << "a card at x " << x;
    }
}

// The window backend replays an input script like the headless one: the tap lands on PLAY.
TEST_F(Smoke, ScriptedTapPressesTheButtonInAWindow) {
    fs::path game = GameBinary();
    std::string args = Quoted(game);
    args += " --scene " + Quoted(fs::path(SIEGERUN_SOURCE_ASSETS) / "scenes/showcase.json");
    args += " --input " + Quoted(fs::path(SIEGERUN_SOURCE_ASSETS).parent_path() /
                                 "tests/app/showcase_play.jsonl");
    args += " --frames 60 --log-level debug --data-dir " + Quoted(dir / "data");
    fs::path log = dir / "input.txt";
    int rc = InXvfb(args, log);
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << output;
    EXPECT_NE(output.find("(sdl backend)"), std::string::npos) << output;
    EXPECT_NE(output.find("ui: click on 'Canvas/Panel/Button'"), std::string::npos) << output;
}

TEST_F(Smoke, GlFrameChecksPassUnderXvfb) {
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path log = dir / "gl.txt";
    std::string args = "SIEGERUN_GL_TESTS=1 ";
    args += Quoted(self) + " --gtest_filter='GlFrame.*'";
    int rc = InXvfb(args, log);
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
}

}  // namespace
