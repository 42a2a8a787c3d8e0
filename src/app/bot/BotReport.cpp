/*
 * Turns level records into three kinds of text: fixed-width console lines, a one-line summary and
 * an indented JSON document. The table rows and the JSON take their words for kinds and results
 * from the same two name functions, so both outputs agree. Header and row are static and need no
 * stored records, while the summary and the JSON walk the records in the order they were added.
 */
#include "app/bot/BotReport.h"

#include <nlohmann/json.hpp>

#include <cstdio>

const char* BotLevelKindName(BotLevelKind kind) {
    switch (kind) {
        case BotLevelKind::Handmade:
            return "handmade";
        case BotLevelKind::Generated:
            return "generated";
        case BotLevelKind::Boss:
            return "boss";
        case BotLevelKind::BonusLevel:
            return "bonus level";
        case BotLevelKind::FinalBonus:
            return "final bonus";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler's switch
    // warning can point out a new kind that has no name yet.
    return "?";
}

const char* BotResultName(BotResult result) {
    switch (result) {
        case BotResult::Won:
            return "won";
        case BotResult::LostOnTrack:
            return "lost on track";
        case BotResult::LostBattle:
            return "lost battle";
        case BotResult::BonusDone:
            return "bonus done";
        case BotResult::Unfinished:
            return "unfinished";
    }
    return "?";
}

std::string BotReport::TableHeader() {
    char buf[256];
    // The column widths are repeated in TableRow's format, so a width changed here must change
    // there too: %7s stands over %7.1f.
    std::snprintf(buf, sizeof buf, "%4s %5s  %-11s %-5s  %-13s %5s %5s %6s %7s %8s", "#", "level",
                  "kind", "try", "result", "crowd", "defs", "coins", "game s", "wall ms");
    return buf;
}

std::string BotReport::TableRow(const BotLevelRecord& r) {
    char tryText[16];
    // Attempts count from 1 and retries from the second one, so attempt 3 prints r2.
    if (r.attempt <= 1) {
        std::snprintf(tryText, sizeof tryText, "first");
    } else {
        std::snprintf(tryText, sizeof tryText, "r%d", r.attempt - 1);
    }
    char buf[256];
    std::snprintf(buf, sizeof buf, "%4d %5d  %-11s %-5s  %-13s %5d %5d %6d %7.1f %8.1f", r.index,
                  r.level, BotLevelKindName(r.kind), tryText, BotResultName(r.result),
                  r.crowdAtCastle, r.defenders, r.coinsEarned, r.gameSeconds, r.wallMs);
    return buf;
}

std::string BotReport::Summary() const {
    int wins = 0, firstTries = 0, firstWins = 0;
    double game = 0.0, wall = 0.0;
    for (const auto& r : records_) {
        game += r.gameSeconds;
        wall += r.wallMs;
        // Bonus kinds stay out of the first-try figures but still count towards the runs and both
        // time totals.
        bool battleLevel = r.kind != BotLevelKind::BonusLevel && r.kind != BotLevelKind::FinalBonus;
        if (r.result == BotResult::Won) {
            ++wins;
        }
        if (battleLevel && r.attempt == 1) {
            ++firstTries;
            if (r.result == BotResult::Won) {
                ++firstWins;
            }
        }
    }
    char buf[256];
    // Game time is in seconds and wall time in milliseconds, hence the factor: 120 game s in 6000
    // wall ms gives 120 * 1000 / 6000 = 20x. A wall total of zero prints 0x instead of dividing by
    // it.
    std::snprintf(buf, sizeof buf,
                  "%zu runs, %d levels won, first try won %d of %d; %.0f game s in %.0f wall ms "
                  "(%.0fx real time)",
                  records_.size(), wins, firstWins, firstTries, game, wall,
                  wall > 0.0 ? game * 1000.0 / wall : 0.0);
    return buf;
}

std::string BotReport::ToJson(uint64_t seed, bool hasSeed, const std::string& ads,
                              const std::vector<std::string>& store, bool timings,
                              const std::string& stopReason) const {
    // ordered_json keeps keys in insertion order, so the order of the assignments below is the
    // order in the file.
    nlohmann::ordered_json j;
    if (hasSeed) {
        j["seed"] = seed;
    } else {
        // Null tells an unseeded run from one seeded with 0.
        j["seed"] = nullptr;
    }
    j["ads"] = ads;
    j["stop"] = stopReason;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& r : records_) {
        nlohmann::ordered_json row;
        row["n"] = r.index;
        row["level"] = r.level;
        row["kind"] = BotLevelKindName(r.kind);
        row["attempt"] = r.attempt;
        row["result"] = BotResultName(r.result);
        row["crowdAtCastle"] = r.crowdAtCastle;
        row["defenders"] = r.defenders;
        row["coinsEarned"] = r.coinsEarned;
        row["coins"] = r.coinsAfter;
        row["keys"] = r.keysAfter;
        // Game time to the millisecond: the same on every run of a seed.
        row["gameSeconds"] =
            static_cast<double>(static_cast<int64_t>(r.gameSeconds * 1000.0 + 0.5)) / 1000.0;
        if (timings) {
            row["wallMs"] = r.wallMs;
            row["frames"] = r.frames;
            row["maxFrameMs"] = r.maxFrameMs;
            row["p99FrameMs"] = r.p99FrameMs;
        }
        rows.push_back(std::move(row));
    }
    j["levels"] = std::move(rows);
    std::string dump;
    // The newline after each line keeps the boundaries in the hashed text: "ab", "c" and "a", "bc"
    // feed different bytes. The order of the lines counts as well.
    for (const auto& line : store) {
        dump += line;
        dump += '\n';
    }
    nlohmann::ordered_json s;
    s["keys"] = store.size();
    s["hash"] = Hash(dump);
    j["store"] = std::move(s);
    return j.dump(2) + "\n";
}

std::string BotReport::Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned, so that a byte above 127 is not sign-extended into the upper bits of h.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Room for 16 digits and the terminator; the format pads with leading zeros, so the length is
    // fixed.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}
