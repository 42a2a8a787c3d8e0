#pragma once
// BotReport: what the bot saw of each level it played, as a console table and
// a JSON report.
//
// One record per attempt: from the start of the run (the press on the start
// area, or a bonus level's own start) to the menu again. The JSON report holds
// only what a seeded run repeats (no wall-clock figures unless timings are
// asked for), so the same command writes the same bytes.

#include <cstdint>
#include <string>
#include <vector>

enum class BotLevelKind { Handmade, Generated, Boss, BonusLevel, FinalBonus };
enum class BotResult { Won, LostOnTrack, LostBattle, BonusDone, Unfinished };

struct BotLevelRecord {
    int index = 0;  // 1, 2, ... in the order played
    int level = 0;  // the saved level number when the run started
    BotLevelKind kind = BotLevelKind::Generated;
    int attempt = 1;  // 1 = first try of this level
    BotResult result = BotResult::Unfinished;
    int crowdAtCastle = 0;     // crowd size when it reached the end of the track (0: never)
    int defenders = 0;         // the level's enemy records (boss included)
    int coinsEarned = 0;       // coins at the menu again minus coins at the start
    int coinsAfter = 0;        // coins held back in the menu
    int keysAfter = 0;         // keys held back in the menu
    double gameSeconds = 0.0;  // scaled game time from the start to the end panel
    // Wall-clock figures (console, and the JSON report only with timings).
    double wallMs = 0.0;
    int frames = 0;
    double maxFrameMs = 0.0;
    double p99FrameMs = 0.0;
};

const char* BotLevelKindName(BotLevelKind kind);
const char* BotResultName(BotResult result);

class BotReport {
  public:
    void Add(const BotLevelRecord& record) { records_.push_back(record); }
    const std::vector<BotLevelRecord>& records() const { return records_; }

    // The table's header and one row, as the console shows them.
    static std::string TableHeader();
    static std::string TableRow(const BotLevelRecord& r);
    // Totals under the table.
    std::string Summary() const;

    // The whole report as JSON text. `store` lists the saved values as
    // "key=kind:value" lines (sorted), hashed into the report.
    std::string ToJson(uint64_t seed, bool hasSeed, const std::string& ads,
                       const std::vector<std::string>& store, bool timings,
                       const std::string& stopReason) const;

    // FNV-1a 64 of `text`, as 16 hex digits.
    static std::string Hash(const std::string& text);

  private:
    std::vector<BotLevelRecord> records_;
};
