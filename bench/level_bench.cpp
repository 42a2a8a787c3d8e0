// Building a level: what the menu pays on every return (TryLevel on the saved
// 7-module level with its castle: reload, enemies, InstantiateMap), the same
// with the frame that tears the old track down and starts the new one, and a
// fresh generation. Modules and castles hold about 100 objects each. The
// preferences live in a temporary folder, as on a device. The same rebuild is
// measured on the game scene's own modules and castles as well.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "../tests/level/LevelFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/storage/Resources.h"
#include "sdk/SdkWiring.h"

namespace {

constexpr int kObjectsPerModule = 100;

class LevelBench {
  public:
    LevelBench() {
        dir_ = std::filesystem::temp_directory_path() / "siegerun-level-bench";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets");
        eng::EngineConfig config;
        config.dataDir = (dir_ / "data").string();
        config.assetsDir = (dir_ / "assets").string();
        engine_ = std::make_unique<eng::Engine>(config);
        fx_ = std::make_unique<test::LevelFixture>(*engine_);
        fx_->AddDefaultContent(kObjectsPerModule);
        eng::Random::SetFixedTimeSeed(7);
        tolvo::sdk::PrefsUtil::Level = kLevel;
        fx_->StartGame();
        // A saved level of seven modules (spacers aside) and a castle.
        LevelController& lc = level();
        lc.GenListMapCurr(kLevel, 7, fx_->mapItemModule[2], true);
        lc.GenCastle();
        lc.SaveListCurr();
        lc.InstantiateMap();
        engine_->Step(1.0f / 60.0f);
    }
    ~LevelBench() {
        fx_.reset();
        engine_.reset();
        eng::Random::SetFixedTimeSeed(std::nullopt);
        std::filesystem::remove_all(dir_);
    }
    static constexpr int kLevel = 85;
    LevelController& level() { return *fx_->level; }
    eng::Engine& engine() { return *engine_; }
    size_t objects() const { return engine_->scene().objectCount(); }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<test::LevelFixture> fx_;
};

void BM_RebuildSavedLevel(benchmark::State& state) {
    LevelBench bench;
    for (auto _ : state) {
        bench.level().listCurr.clear();
        bench.level().TryLevel(LevelBench::kLevel, false);
        state.PauseTiming();
        bench.engine().Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["modules"] = static_cast<double>(bench.level().listCurr.size());
    state.counters["objects"] = static_cast<double>(bench.objects());
}
BENCHMARK(BM_RebuildSavedLevel)->Unit(benchmark::kMillisecond);

void BM_RebuildSavedLevelWithItsFrame(benchmark::State& state) {
    LevelBench bench;
    for (auto _ : state) {
        bench.level().listCurr.clear();
        bench.level().TryLevel(LevelBench::kLevel, false);
        bench.engine().Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_RebuildSavedLevelWithItsFrame)->Unit(benchmark::kMillisecond);

void BM_GenerateNewLevel(benchmark::State& state) {
    LevelBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        tolvo::sdk::PrefsUtil::MemMapgen = std::string();
        tolvo::sdk::PrefsUtil::memdataenemy = std::string();
        bench.level().listCurr.clear();
        state.ResumeTiming();
        bench.level().TryLevel(LevelBench::kLevel, false);
        state.PauseTiming();
        bench.engine().Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateNewLevel)->Unit(benchmark::kMillisecond);

// The same rebuild on the game's own content: the game scene as `siegerun`
// loads it (offline), the saved level generated once, then rebuilt as the
// menu does on every return (TryLevel, which reloads and runs InstantiateMap).
// Args: the level number and, when not 0, a saved track of that many
// modules (spacers aside) generated for it before the rebuilds.
class SceneLevelBench {
  public:
    SceneLevelBench(int level, int modules) {
        dir_ = std::filesystem::temp_directory_path() / "siegerun-level-scene-bench";
        std::filesystem::remove_all(dir_);
        eng::EngineConfig config;
        config.dataDir = dir_.string();
        engine_ = std::make_unique<eng::Engine>(config);
        engine_->settings().LoadFile(engine_->assetsDir() + "/settings.json");
        engine_->settings().Set("offline", true);
        eng::InstallRegisteredSystems(*engine_, eng::SystemFlags{true});
        tolvo::sdk::WireServiceLayer();
        tolvo::sdk::PrefsUtil::Level = level;
        if (!eng::LoadSceneFile(eng::Resources::AssetsDir() + "/scene.json", engine_->scene(),
                                &error_)) {
            return;
        }
        engine_->Run(3, 1.0f / 60.0f);
        level_ = LevelController::Instance.get();
        if (!level_) {
            error_ = "the scene has no LevelController";
            return;
        }
        if (modules > 0) {
            if (level_->listEndHard2.empty()) {
                error_ = "the level root has no end module of difficulty 2";
                level_ = nullptr;
                return;
            }
            level_->GenListMapCurr(level, modules, level_->listEndHard2.front(), true);
            level_->GenCastle();
            level_->SaveListCurr();
            level_->InstantiateMap();
            engine_->Step(1.0f / 60.0f);
        }
    }
    ~SceneLevelBench() {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    const std::string& error() const { return error_; }
    LevelController* level() { return level_; }
    eng::Engine& engine() { return *engine_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    LevelController* level_ = nullptr;
    std::string error_;
};

void BM_RebuildSceneLevel(benchmark::State& state) {
    const int levelNumber = static_cast<int>(state.range(0));
    SceneLevelBench bench(levelNumber, static_cast<int>(state.range(1)));
    if (!bench.level()) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    for (auto _ : state) {
        bench.level()->TryLevel(levelNumber, false);
        state.PauseTiming();
        bench.engine().Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["modules"] = static_cast<double>(bench.level()->listCurr.size());
    state.counters["objects"] = static_cast<double>(bench.engine().scene().objectCount());
}
BENCHMARK(BM_RebuildSceneLevel)
    ->ArgNames({"level", "modules"})
    ->Args({6, 0})
    ->Args({12, 0})
    ->Args({30, 0})
    ->Args({85, 7})
    ->Unit(benchmark::kMillisecond);

void BM_RebuildSceneLevelWithItsFrame(benchmark::State& state) {
    const int levelNumber = static_cast<int>(state.range(0));
    SceneLevelBench bench(levelNumber, static_cast<int>(state.range(1)));
    if (!bench.level()) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    for (auto _ : state) {
        bench.level()->TryLevel(levelNumber, false);
        bench.engine().Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_RebuildSceneLevelWithItsFrame)
    ->ArgNames({"level", "modules"})
    ->Args({85, 7})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetLevel(eng::Log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
