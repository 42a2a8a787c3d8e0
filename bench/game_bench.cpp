// The game scene: how long `siegerun` takes from its start to the first drawn
// menu frame (a fresh install, headless and in a window), and what one menu
// frame costs once it runs (headless, and with the UI building its draw list
// as it does for a window).
//
// The window case needs a display: run `xvfb-run -a make bench` (it is
// skipped without one).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/storage/Resources.h"
#include "platform/ui/UiSystem.h"
#include "sdk/SdkWiring.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

fs::path GameBinary() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "siegerun";
}

// Seconds from starting the game until it reports its first frame; negative
// when it never does.
double StartToFirstFrame(bool window, const fs::path& data) {
    std::string cmd = "'";
    cmd += GameBinary().string();
    cmd += "' --frames 2 --data-dir '";
    cmd += data.string();
    cmd += window ? "'" : "' --headless";
    cmd += " 2>&1";
    auto t0 = std::chrono::steady_clock::now();
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) {
        return -1.0;
    }
    double seconds = -1.0;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), out)) {
        if (seconds < 0.0 &&
            std::string(line.data()).find("first frame drawn") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    pclose(out);
    return seconds;
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    bool window = state.range(0) != 0;
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display; run under xvfb-run -a");
        return;
    }
    if (!fs::exists(GameBinary())) {
        state.SkipWithError("siegerun is not built");
        return;
    }
    fs::path data = fs::temp_directory_path() / ("siegerun-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        fs::remove_all(data);  // a fresh install every time
        double s = StartToFirstFrame(window, data);
        if (s < 0.0) {
            state.SkipWithError("the game never drew a frame");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(data);
}

void BM_MenuFrame(benchmark::State& state) {
    fs::path data =
        fs::temp_directory_path() / ("siegerun-bench-menu-" + std::to_string(::getpid()));
    {
        eng::EngineConfig config;
        config.dataDir = data.string();
        eng::Engine engine(config);
        engine.settings().LoadFile(engine.assetsDir() + "/settings.json");
        engine.settings().Set("offline", true);
        eng::InstallRegisteredSystems(engine, eng::SystemFlags{true});
        tolvo::sdk::WireServiceLayer();
        if (state.range(0) != 0) {
            eng::UiSystem::Current()->SetDrawing(true);
        }
        std::string error;
        if (!eng::LoadSceneFile(eng::Resources::AssetsDir() + "/scene.json", engine.scene(),
                                &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.Run(30, kFrame);
        for (auto _ : state) {
            engine.Step(kFrame);
        }
        state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
    }
    fs::remove_all(data);
}

BENCHMARK(BM_StartToFirstMenuFrame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrame)->ArgName("ui_drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
