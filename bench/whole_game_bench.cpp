// The whole game played by the bot, headless and seeded: the real-time factor
// (game seconds per wall second), the biggest and 99th-percentile frames per
// level kind, the peak resident memory, and the start to the first menu frame.
//
//   build/release/bench/bench_whole_game                      20 levels
//   BOT_BENCH_LEVELS=200 build/release/bench/bench_whole_game --benchmark_filter=Levels

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/bot/BotPlayer.h"
#include "platform/core/Stopwatch.h"
#include "platform/runtime/Runtime.h"
#include "sdk/SdkWiring.h"

namespace {

// A fresh data folder, removed afterwards.
struct DataDir {
    std::filesystem::path path;
    DataDir() {
        std::string t = (std::filesystem::temp_directory_path() / "siegerun-bench-XXXXXX").string();
        path = mkdtemp(t.data()) ? t : std::string();
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

// User and system CPU seconds of this process: on a shared machine the wall
// clock also counts the time other processes held the core.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_BotLevels(benchmark::State& state) {
    const char* env = std::getenv("BOT_BENCH_LEVELS");
    const int levels = env ? std::max(1, std::atoi(env)) : 20;
    for (auto _ : state) {
        DataDir data;
        eng::RuntimeOptions o;
        o.headless = true;
        o.dataDir = data.str();
        o.seed = 1;
        o.fullSpeed = true;
        o.logLevel = eng::Log::Level::Error;
        o.settings.push_back("offline=true");
        BotOptions bo;
        bo.levels = levels;
        bo.seed = o.seed;
        bo.printTable = false;
        std::vector<BotLevelRecord> records;
        std::vector<long> rssAfter;
        o.onEngineReady = [&](eng::Engine& engine) {
            auto* bot = engine.AddSystem(std::make_unique<BotPlayer>(bo));
            bot->onLevelEnd = [&](const BotLevelRecord& r) {
                records.push_back(r);
                rssAfter.push_back(PeakRssKb());
            };
        };
        tolvo::sdk::WireServiceLayer();
        eng::Stopwatch watch;
        double cpuBefore = CpuSeconds();
        int code = eng::RunGame(o);
        double wallMs = watch.ElapsedMs();
        double cpuS = CpuSeconds() - cpuBefore;
        if (code != 0) {
            state.SkipWithError("the bot did not finish its levels");
            return;
        }
        double game = 0.0, runWall = 0.0, maxFrame = 0.0;
        std::map<std::string, double> p99ByKind;
        for (const auto& r : records) {
            game += r.gameSeconds;
            runWall += r.wallMs;
            maxFrame = std::max(maxFrame, r.maxFrameMs);
            double& p = p99ByKind[BotLevelKindName(r.kind)];
            p = std::max(p, r.p99FrameMs);
        }
        state.counters["levels_asked"] = levels;
        state.counters["runs"] = static_cast<double>(records.size());
        state.counters["game_s"] = game;
        state.counters["wall_ms"] = wallMs;
        state.counters["realtime_x"] = game / (wallMs / 1000.0);
        state.counters["realtime_x_cpu"] = game / cpuS;
        state.counters["cpu_ms_per_game_s"] = 1000.0 * cpuS / game;
        state.counters["ms_per_level"] = runWall / static_cast<double>(records.size());
        state.counters["max_frame_ms"] = maxFrame;
        state.counters["peak_rss_mb"] = static_cast<double>(PeakRssKb()) / 1024.0;
        if (rssAfter.size() >= 4) {
            state.counters["rss_mb_at_quarter"] =
                static_cast<double>(rssAfter[rssAfter.size() / 4]) / 1024.0;
        }
        for (const auto& [kind, p] : p99ByKind) {
            std::printf("  p99 frame %-12s %.3f ms\n", kind.c_str(), p);
        }
    }
}
BENCHMARK(BM_BotLevels)->Name("Levels")->Iterations(1)->Unit(benchmark::kMillisecond);

// From nothing to the first frame of the menu: data folder, settings, systems,
// the scene and one frame.
void BM_StartToMenu(benchmark::State& state) {
    for (auto _ : state) {
        DataDir data;
        eng::RuntimeOptions o;
        o.headless = true;
        o.dataDir = data.str();
        o.frames = 1;
        o.seed = 1;
        o.logLevel = eng::Log::Level::Error;
        o.settings.push_back("offline=true");
        tolvo::sdk::WireServiceLayer();
        eng::Stopwatch watch;
        eng::RunGame(o);
        state.SetIterationTime(watch.ElapsedMs() / 1000.0);
    }
}
BENCHMARK(BM_StartToMenu)
    ->Name("StartToMenu")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
