// siegerun: the game's entry point. Parses the command line and hands over to
// the runtime; a bad option exits non-zero with a one-line message.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <regex>

#include "app/bot/BotPlayer.h"
#include "platform/core/Engine.h"
#include "platform/runtime/Runtime.h"
#include "sdk/SdkWiring.h"

// Parses into locals, checks what the parser could not, turns some options into settings and then
// runs the game. The exit code is 2 for a bad option and otherwise RunGame's own; a bot run that
// RunGame ends with 0 returns the bot's code instead.
int main(int argc, char** argv) {
    CLI::App app{"Siegerun: lead your crowd down the track and storm the castle."};
    app.set_version_flag("--version", std::string("siegerun ") + SIEGERUN_VERSION);

    // The options below are bound to these variables by reference and written during parse, so the
    // variables must outlive it; an option that is not given leaves its default in place.
    eng::RuntimeOptions o;
    std::string screen;
    std::string logLevel = "info";
    uint64_t seed = 0;
    app.add_flag("--headless", o.headless, "Run without a window (no drawing, silent audio)");
    app.add_option("--data-dir", o.dataDir, "Folder for saves, settings and logs");
    app.add_option("--assets-dir", o.assetsDir, "Folder to read the game's assets from");
    app.add_option("--frames", o.frames, "Exit after this many frames")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--screen", screen, "Screen size in pixels, WxH (default 540x960)");
    // The handle is kept because the value alone cannot tell --seed 0 from no seed at all; o.seed
    // is set only if the option was given.
    auto* seedOpt = app.add_option("--seed", seed, "Seed every random source (repeatable runs)");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off");
    app.add_option("--scene", o.scene, "Scene file to load instead of the game scene");
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the last frame here (with --frames)");
    app.add_flag("--fixed-step", o.fixedStep,
                 "Advance 1/60 s of game time per frame, with a window too (repeatable "
                 "screenshots)");
    app.add_option("--safe-area-top", o.safeAreaTop,
                   "Pixels of the screen's top to keep clear (a phone notch)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--set", o.settings, "Override a setting, key=value (repeatable)");
    app.add_option("--input", o.inputScript,
                   "Replay a timed input script: JSON lines such as {\"t\": 1.5, \"down\": [270, "
                   "800]} (see src/platform/input/InputScript.h)");
    int levelTest = 0;
    std::string moduleTest;
    app.add_option("--level", levelTest,
                   "Open this level at start (level test mode: the saved level becomes N)")
        ->check(CLI::PositiveNumber);
    app.add_option("--module", moduleTest,
                   "Open one track module by template name or asset path (module test mode)");

    bool bot = false;
    std::string botAds = "never";
    BotOptions botOptions;
    app.add_flag("--bot", bot,
                 "A bot plays the game through the input system (watch it, or --headless)");
    app.add_option("--bot-ads", botAds, "Whether the bot takes the ad offers: always or never")
        ->check(CLI::IsMember({"always", "never"}));
    app.add_option("--levels", botOptions.levels, "The bot stops after this many levels won")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--report", botOptions.reportPath, "The bot writes its JSON report here");
    app.add_flag("--report-timings", botOptions.reportTimings,
                 "The bot's report also holds wall-clock times (they do not repeat)");

    // The help and version exceptions derive from ParseError, so they have to be caught first;
    // otherwise --help would end as an error with code 2. For them app.exit prints the text and
    // returns 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "siegerun: %s (see --help)\n", e.what());
        return 2;
    }

    if (!screen.empty()) {
        std::smatch m;
        static const std::regex wh(R"((\d{2,5})x(\d{2,5}))");
        // The whole text must match, so 540x960px is refused. At most five digits per side keeps
        // stoi within the range of an int.
        if (!std::regex_match(screen, m, wh)) {
            std::fprintf(stderr, "siegerun: --screen wants WxH, e.g. 540x960 (got '%s')\n",
                         screen.c_str());
            return 2;
        }
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
    }
    if (!eng::Log::ParseLevel(logLevel, o.logLevel)) {
        std::fprintf(stderr, "siegerun: unknown --log-level '%s'\n", logLevel.c_str());
        return 2;
    }
    if (*seedOpt) {
        o.seed = seed;
    }
    // The level controller reads both test modes from the settings at creation.
    if (levelTest > 0) {
        // Appended after the user's own --set entries, so --level 7 wins over --set level_test=3.
        o.settings.push_back("level_test=" + std::to_string(levelTest));
    }
    if (!moduleTest.empty()) {
        o.settings.push_back("module_test=" + moduleTest);
    }
    // Called ahead of both paths, so plain play and bot runs start from the same wiring.
    tolvo::sdk::WireServiceLayer();
    // Without --bot the bot's options are accepted but have no effect.
    if (!bot) {
        return eng::RunGame(o);
    }
    // The IsMember check has already refused any text but always and never.
    ParseBotAds(botAds, botOptions.ads);
    botOptions.seed = o.seed;
    // A headless bot plays as fast as the machine goes; in a window, at a person's pace.
    o.fullSpeed = true;
    // House ads close by themselves after a few seconds, as the bot's runs expect
    // (a --set of its own still wins: overrides apply in order).
    o.settings.insert(o.settings.begin(), "ads_auto_close_seconds=2");
    // Inserted at the front too, so a --set offline=false still has the last word.
    if (o.seed && o.headless) {
        // A repeatable run asks nothing of the network.
        o.settings.insert(o.settings.begin(), "offline=true");
    }
    int botCode = 3;  // stays when stopped from outside (frame limit, Ctrl-C) first
    // Runs inside RunGame, while botOptions and botCode are still alive in main. The engine takes
    // ownership of the player; the plain pointer serves only to attach onFinish, which writes
    // straight to main's botCode.
    o.onEngineReady = [&](eng::Engine& engine) {
        auto* player = engine.AddSystem(std::make_unique<BotPlayer>(botOptions));
        player->onFinish = [&botCode](int c) { botCode = c; };
    };
    int code = eng::RunGame(o);
    // A failure of the runtime hides the bot's result: codes 1 and 3 give 1, codes 0 and 3 give 3.
    return code != 0 ? code : botCode;
}
