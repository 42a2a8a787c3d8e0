/*
 * Carries one run of the game from its options to an exit code: it settles the data folder and
 * log, chooses a backend, builds the engine, layers the settings, installs the systems, loads a
 * scene and then loops over pump, step and present. The backend, the lockstep switch and the
 * engine are locals of RunGame, so every return tears them down in reverse order, engine first.
 * The signal handler reaches the loop only through one atomic flag, which is read between frames.
 */
#include "platform/runtime/Runtime.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/backend/Backend.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/prefab/PrefabLoader.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/TaskThread.h"
#include "platform/storage/DataFiles.h"
#include "platform/storage/Resources.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::atomic<bool> g_interrupted{false};

// Does nothing but set the flag, since little else is allowed inside a signal handler; the frame
// in progress still finishes before the loop sees it.
void OnSignal(int) {
    g_interrupted = true;
}

// A scene named in the options is returned without checking that it exists, so a wrong path fails
// in the loader instead of quietly starting a default scene. An empty result means an empty world.
std::string PickScene(const RuntimeOptions& o, const std::string& assets) {
    if (!o.scene.empty()) {
        return o.scene;
    }
    for (const char* candidate : {"scene.json", "scenes/showcase.json"}) {
        fs::path p = fs::path(assets) / candidate;
        if (fs::exists(p)) {
            return p.string();
        }
    }
    return {};
}

}  // namespace

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the result is
// /data/siegerun; with neither variable the temporary folder serves.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (fs::path(xdg) / "siegerun").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local/share/siegerun").string();
    }
    return (fs::temp_directory_path() / "siegerun").string();
}

int RunGame(const RuntimeOptions& options) {
    EngineConfig config;
    config.dataDir = NormalFolderPath(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
    config.assetsDir = options.assetsDir;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    std::error_code ec;
    // Must precede Log::Init, whose file lies inside this folder. A folder that already exists is
    // no error, and the error_code overload reports failure without throwing.
    fs::create_directories(config.dataDir, ec);
    if (ec) {
        Log::Error("data folder {} cannot be created: {}", config.dataDir, ec.message());
        return 1;
    }
    Log::Init(options.logLevel, (fs::path(config.dataDir) / "logs" / "siegerun.log").string());

    // Loaded before any backend or engine exists, so an unreadable script ends the run with 2
    // before a window opens.
    std::optional<InputScript> script;
    if (!options.inputScript.empty()) {
        std::string error;
        script = InputScript::Load(options.inputScript, &error);
        if (!script) {
            Log::Error("--input: {}", error);
            return 2;
        }
    }

    if (options.seed) {
        Random::Seed(*options.seed);
        Random::SetFixedTimeSeed(*options.seed);
    }

    std::unique_ptr<Backend> backend;
    if (!options.headless) {
        backend = MakeSdlBackend();
        if (!backend) {
            Log::Warn("no window backend available here (no display?); running headless");
        }
    }
    if (!backend) {
        backend = MakeHeadlessBackend();
    }

    // A seeded headless run repeats: frame clock and lockstep service workers.
    struct Lockstep {
        ManualClock clock{kSeededStartMs};
        bool on = false;
        // Declared before the engine and so destroyed after it: the engine's teardown still runs
        // on the frame clock. The body runs before the clock member dies, so Clock is never left
        // pointing at a destroyed object.
        ~Lockstep() {
            if (on) {
                Clock::SetCurrent(nullptr);
                TaskThread::SetLockstep(false);
            }
        }
    } lockstep;
    // Asks the backend, not the option, so a seeded run that found no display gets lockstep too.
    if (options.seed && backend->headless()) {
        lockstep.on = true;
        Clock::SetCurrent(&lockstep.clock);
        TaskThread::SetLockstep(true);
    }

    Engine engine(config);
    // Shipped defaults first, then the operator's file, then the command line.
    engine.settings().LoadFile((fs::path(engine.assetsDir()) / "settings.json").string());
    engine.settings().LoadFile((fs::path(config.dataDir) / "settings.json").string());
    for (const auto& s : options.settings) {
        engine.settings().ApplyOverride(s);
    }
    engine.SetSafeAreaInsets(options.safeAreaTop, 0.0f);

    BackendOptions bo;
    bo.width = options.width;
    bo.height = options.height;
    if (!backend->Start(engine, bo)) {
        if (backend->headless()) {
            Log::Error("the headless backend failed to start");
            return 1;
        }
        Log::Warn("the window backend failed to start; running headless");
        backend = MakeHeadlessBackend();
        backend->Start(engine, bo);
    }
    // The flag comes from the backend now in use, which may have become the headless one just
    // above.
    InstallRegisteredSystems(engine, SystemFlags{backend->headless()});
    if (backend->headless()) {
        if (auto* world = engine.GetSystem<RenderWorld>()) {
            world->queue().recording = false;  // no renderer will ever read it
        }
    }
    if (options.onEngineReady) {
        options.onEngineReady(engine);
    }
    if (script) {
        // Either backend: the script feeds the input system as window events would.
        if (InputSystem* input = InputSystem::Current()) {
            Log::Info("input script {}: {} events", options.inputScript, script->events().size());
            input->Play(std::move(*script));
        }
    }
    Log::Info("siegerun {} ({} backend), data in {}", SIEGERUN_VERSION, backend->name(),
              config.dataDir);

    std::string scene = PickScene(options, engine.assetsDir());
    if (scene.empty()) {
        Log::Warn("no scene to load (assets/scene.json missing); running an empty world");
    } else {
        // A scene that does not load leaves nothing to play: say why and stop.
        std::string error;
        if (!LoadSceneFile(scene, engine.scene(), &error)) {
            Log::Error("the scene could not be loaded ({}); exiting", error);
            return 1;
        }
    }

    // Cleared first so that an interrupt from an earlier RunGame in this process does not end this
    // one at once. Until the handlers go in here, a signal during loading has its previous effect.
    g_interrupted = false;
    auto previousInt = std::signal(SIGINT, OnSignal);
    auto previousTerm = std::signal(SIGTERM, OnSignal);

    using clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::microseconds(16667);
    auto last = clock::now();
    int frame = 0;
    double clockMs = 0.0;  // the frame clock's time since its start, exact to the frame
    while (!g_interrupted && !engine.quitRequested()) {
        // Tested before the frame runs, so a limit of 0 draws nothing; a negative limit never
        // stops the loop.
        if (options.frames >= 0 && frame >= options.frames) {
            break;
        }
        if (!backend->PumpEvents(engine)) {
            break;
        }
        // Measured time is used only with a realtime backend and no fixed step. The first
        // measurement counts from just before the loop, so loading time does not enter it.
        float dt = 1.0f / 60.0f;
        if (backend->realtime() && !options.fixedStep) {
            auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (lockstep.on) {
            // The sum stays fractional and is cut to whole milliseconds only when the clock is
            // set: three frames read 16, 33 and 50 ms, where adding whole milliseconds would give
            // 48.
            clockMs += 1000.0 / 60.0;
            lockstep.clock.Set(kSeededStartMs + static_cast<int64_t>(clockMs));
            // Runs after the clock has moved and before the step, so tasks due by this frame's
            // time are done at the same point of every repeat.
            TaskThread::RunDueTasks();
        }
        engine.Step(dt);
        backend->Present(engine);
        if (frame == 0) {
            // The start-up benchmark waits for this line.
            Log::Info("first frame drawn");
        }
        ++frame;
        if (options.frames < 0 && !backend->realtime() && !options.fullSpeed) {
            // An endless headless run keeps to real time instead of spinning a core.
            std::this_thread::sleep_until(last + frameBudget);
            last = clock::now();
        }
    }
    if (g_interrupted) {
        Log::Info("interrupted; shutting down");
    }
    // Puts the earlier handlers back before the screenshot, so the caller's own signal handling
    // applies from here on.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    int code = 0;
    if (!options.screenshot.empty()) {
        if (backend->SaveScreenshot(engine, options.screenshot)) {
            Log::Info("screenshot written to {}", options.screenshot);
        } else {
            Log::Error("no screenshot could be taken with the {} backend", backend->name());
            // The game itself ran, but a caller that asked for a picture must be able to tell from
            // the exit code that there is none.
            code = 1;
        }
    }
    Log::Info("ran {} frames", frame);
    return code;
}

}  // namespace eng
