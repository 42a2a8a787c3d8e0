#pragma once
// The app around the engine: picks a backend, opens the data folder, settings,
// log file and preference store, installs the platform systems, loads the
// scene and runs frames until the frame limit, a quit request or Ctrl-C.
//
// A seeded headless run (`seed` set, no window) repeats exactly: every frame
// is 1/60 s, the wall clock (Clock::Current()) is a frame clock that starts at
// kSeededStartMs and moves by each frame's time, and the service workers run
// in lockstep with the frames (TaskThread.h), so the same options give the
// same game, saves and logs of the game's own on any machine at any speed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace eng {

class Engine;

struct RuntimeOptions {
    bool headless = false;
    std::string dataDir;  // empty: $XDG_DATA_HOME/siegerun (or ~/.local/share/siegerun)
    std::string assetsDir;
    int frames = -1;  // -1: until quit
    int width = 540;
    int height = 960;
    std::optional<uint64_t> seed;
    Log::Level logLevel = Log::Level::Info;
    std::string scene;       // empty: the game scene, else the showcase
    std::string screenshot;  // written after the last frame
    float safeAreaTop = 0.0f;
    std::vector<std::string> settings;  // key=value overrides
    std::string inputScript;            // replayed from the first frame (see InputScript.h)
    // Headless frames follow each other at once (a bot or a benchmark) instead of
    // keeping to real time when there is no frame limit.
    bool fullSpeed = false;
    // Called once the systems are installed, before the scene loads: the app adds
    // its own systems (and may install its preference service) here.
    std::function<void(Engine&)> onEngineReady;
    // Every frame advances the game by 1/60 s, with a window too: a screenshot
    // after N frames shows the same moment on any machine.
    bool fixedStep = false;
};

// Where the frame clock of a seeded headless run starts: 2023-11-14 22:13:20 UTC.
inline constexpr int64_t kSeededStartMs = 1'700'000'000'000;

std::string DefaultDataDir();
// Runs the game; returns the process exit code: 0; 1 when the data folder, the
// backend or the scene (the loader's error is logged) fails, or no screenshot is
// taken; 2 when an input script cannot be read.
int RunGame(const RuntimeOptions& options);

}  // namespace eng
