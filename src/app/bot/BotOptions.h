#pragma once
// What the bot is asked to do (siegerun --bot and its options).

#include <cstdint>
#include <optional>
#include <string>

// Whether the bot takes the rewarded-video offers of the panels and the menu.
enum class BotAds { Never, Always };

struct BotOptions {
    BotAds ads = BotAds::Never;
    // Levels to win before the bot stops (0: play on until the app is closed).
    int levels = 0;
    // Where the JSON report goes at the end (empty: none).
    std::string reportPath;
    // Adds each level's wall-clock milliseconds and frame times to the JSON
    // report (they differ between runs, so a report with them does not repeat).
    bool reportTimings = false;
    // Attempts of one level after which the bot gives up (ends the run).
    int maxAttempts = 30;
    // Game seconds without any progress of the flow after which the bot gives up.
    float stuckSeconds = 240.0f;
    // The run's seed (--seed), written into the report; the bot itself draws nothing.
    std::optional<uint64_t> seed;
    // Prints the table per level on stdout as the levels end.
    bool printTable = true;
};

// "always" / "never"; false for anything else.
bool ParseBotAds(const std::string& text, BotAds& out);
const char* BotAdsName(BotAds ads);
