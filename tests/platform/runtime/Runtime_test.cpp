// The app's runtime end to end, in process: options in, exit code and log out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/runtime/Runtime.h"

using namespace eng;

namespace {

// Each test gets its own temporary folder holding a valid scene, so a test changes only the option
// or the file it is about. The scene path must be set before Scene is called, as that writes to
// it.
class RuntimeRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    RuntimeOptions options;
    RuntimeRun() {
        options.headless = true;
        options.frames = 2;
        options.logLevel = Log::GetLevel();
        options.dataDir = dir.file("data");
        options.scene = dir.file("scene.json");
        Scene(R"({"objects": [{"name": "Probe"}]})");
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the run reads it. Opening truncates, so a second call replaces the scene.
    void Scene(const std::string& text) { std::ofstream(options.scene) << text; }
    // Runs the game; returns the exit code and keeps the log in `log`.
    int Run() {
        // Each run overwrites the log member, so checks and failure messages after it refer to the
        // latest run only.
        Log::BeginCapture();
        int code = RunGame(options);
        log = Log::EndCapture();
        return code;
    }
    std::string log;
};

TEST_F(RuntimeRun, TheDataFolderIsNormalisedOnceAtStart) {
    options.dataDir = dir.str() + "/./data//";
    ASSERT_EQ(Run(), 0) << log;
    // The newline in the searched text matters: it rules out a slash left at the end of the path.
    EXPECT_NE(log.find("data in " + dir.str() + "/data\n"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/logs/siegerun.log")));
}

TEST_F(RuntimeRun, ASceneThatFailsToLoadEndsTheRunWithStatus1AndItsError) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* error;
    };
    const Case cases[] = {
        {"broken JSON", "{\"objects\": [\n  {\"name\": \"A\",\n}", "scene.json"},
        {"unknown key", R"({"objects": [], "lights": []})", "unknown key 'lights'"},
        {"missing file", nullptr, "cannot be read"},
    };
    for (const Case& c : cases) {
        // Removing the scene left by the fixture or the previous case is what makes the missing
        // file case real.
        std::filesystem::remove(options.scene);
        if (c.text) {
            Scene(c.text);
        }
        EXPECT_EQ(Run(), 1) << c.name << "\n" << log;
        EXPECT_NE(log.find(options.scene), std::string::npos) << c.name << "\n" << log;
        EXPECT_NE(log.find(c.error), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(log.find("ran "), std::string::npos) << c.name << ": no frames after it";
    }
}

}  // namespace
