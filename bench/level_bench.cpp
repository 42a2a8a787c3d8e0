// Building a level: what the menu pays on every return (TryLevel on the saved
// 7-module level with its castle: reload, enemies, InstantiateMap), the same
// with the frame that tears the old track down and starts the new one, and a
// fresh generation. Modules and castles hold about 100 objects each. The
// preferences live in a temporary folder, as on a device.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "../tests/level/LevelFixture.h"
#include "platform/core/Engine.h"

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

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetLevel(eng::Log::Level::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
