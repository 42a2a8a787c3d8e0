#pragma once
// The test base of the level tests: a fresh engine on a temporary data folder
// (and an empty assets folder, so only the test's own level configs exist),
// the default fixture content, and Restart() for "quit and start the app again".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "LevelFixture.h"
#include "TempDir.h"
#include "sdk/PrefsUtil.h"

namespace test {

using tolvo::sdk::PrefsUtil;

class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        fx.reset();
        engine.reset();
        eng::Random::SetFixedTimeSeed(std::nullopt);
    }

    // A new engine on the same data folder with the same templates. Without
    // `persistent` the preferences stay in memory (fast, for many draws).
    void Restart(int objectsPerModule = 0, bool persistent = true) {
        fx.reset();
        engine.reset();
        std::filesystem::create_directories(dir.file("assets"));
        eng::EngineConfig config;
        config.dataDir = persistent ? dir.file("data") : "";
        config.assetsDir = dir.file("assets");
        engine = std::make_unique<eng::Engine>(config);
        fx = std::make_unique<LevelFixture>(*engine);
        fx->AddDefaultContent(objectsPerModule);
    }

    // Writes assets/<path> (folders made as needed).
    void RestartInMemory() { Restart(0, false); }

    void Asset(const std::string& path, const std::string& text) {
        std::filesystem::path p = dir.file("assets/" + path);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    LevelController& lc() { return *fx->level; }
    void Step() { engine->Step(1.0f / 60.0f); }

    TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<LevelFixture> fx;
};

}  // namespace test
