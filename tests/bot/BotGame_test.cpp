// The bot plays the real game headless: the saved keys after every level, a
// seeded run that repeats byte for byte (and matches its recorded hash), and a
// game killed at random moments that keeps its saves and plays on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "app/bot/BotPlayer.h"
#include "platform/core/Json.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/PrefStore.h"
#include "sdk/SdkWiring.h"

namespace fs = std::filesystem;

namespace {

// Plays whole games and judges them by what they save. One test runs the engine in this process
// and checks the store from a callback at each level's end; the others start the game binary as a
// child and read its report and prefs.db once it has ended. Store lines have the form
// key=type:value, and ToMap keeps the text after the first colon that follows the equals sign, so
// "a=i:1" becomes a -> 1. Each test has its own temporary data directories, so saves carry over
// only between runs that share one on purpose.
std::map<std::string, std::string> ToMap(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> m;
    for (const auto& l : lines) {
        auto eq = l.find('=');
        auto colon = l.find(':', eq);
        m[l.substr(0, eq)] = l.substr(colon + 1);
    }
    return m;
}

int IntOf(const std::map<std::string, std::string>& m, const std::string& key, int def) {
    // A key that was never saved takes the caller's default, which lets the rules below hold on a
    // fresh store. A value that is present has to be a number, or stoi throws.
    auto it = m.find(key);
    return it == m.end() ? def : std::stoi(it->second);
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps every byte for the exact comparisons. A file that can't be opened gives an
    // empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game binary with `args`; returns its exit status (-1: killed or failed).
int RunBinary(const std::vector<std::string>& args, int killAfterMs = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string bin = SIEGERUN_BINARY;
        argv.push_back(bin.data());
        // execv wants writable char pointers, so the arguments are copied into strings that stay
        // alive and unchanged until the call; argv only points into them.
        std::vector<std::string> copy = args;
        for (auto& a : copy) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        unsetenv("DISPLAY");
        // Only standard output is discarded; the child's error output still reaches the test log.
        int null = ::open("/dev/null", 1);
        if (null >= 0) {
            dup2(null, 1);
        }
        execv(bin.c_str(), argv.data());
        // Reached only if execv failed. _exit ends the forked copy at once, without running the
        // test process's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    if (pid < 0) {
        return -1;
    }
    if (killAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        // If the game has already ended by itself, it still holds its pid until waitpid below, so
        // the signal can't reach another process.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, so a planned kill looks the same
    // as a crash; the kill loop ignores the result for that reason.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BotGame, LevelsOneToEightKeepTheSavedRules) {
    test::TempDir data;
    eng::RuntimeOptions o;
    o.headless = true;
    o.dataDir = data.str();
    o.seed = 11;
    o.fullSpeed = true;
    o.logLevel = eng::Log::Level::Warn;
    o.settings.push_back("offline=true");
    BotOptions bo;
    bo.levels = 8;
    bo.seed = o.seed;
    bo.printTable = true;
    std::vector<BotLevelRecord> records;
    std::vector<std::string> faults;
    int lastLevel = 1;
    o.onEngineReady = [&](eng::Engine& engine) {
        auto* bot = engine.AddSystem(std::make_unique<BotPlayer>(bo));
        // The callback runs long after this outer lambda has returned, so it keeps its own pointer
        // to the engine. What it takes by reference are locals of the test, which live until
        // RunGame is done.
        bot->onLevelEnd = [&, e = &engine](const BotLevelRecord& r) {
            records.push_back(r);
            auto m = ToMap(BotPlayer::StoreLines(*e));
            const std::string at = "after run " + std::to_string(r.index) + " (level " +
                                   std::to_string(r.level) + "): ";
            int level = IntOf(m, "play_level", 1);
            int bonus = IntOf(m, "play_level_bonus", -2);
            // A finished bonus map is BonusDone, not Won, so it falls under the rule that the
            // level must stay where it was.
            bool wonTrack = r.result == BotResult::Won;
            if (wonTrack && level != r.level + 1) {
                faults.push_back(at + "a win moves to the next level, got " +
                                 std::to_string(level));
            }
            if (!wonTrack && level != r.level) {
                faults.push_back(at + "only a won level moves the level on");
            }
            if (level < lastLevel) {
                faults.push_back(at + "the level went back");
            }
            lastLevel = level;
            if (r.result == BotResult::BonusDone && bonus != -2) {
                faults.push_back(at + "a finished bonus map is cleared (play_level_bonus -2)");
            }
            // The level has already moved on here: winning level 3 saves 4, and 4 % 3 is 1. From
            // then on the bonus key must hold -1 or more; -2 means none is due.
            if (wonTrack && level % 3 == 1 && bonus < -1) {
                faults.push_back(at + "a bonus map is due after every third level");
            }
            if (IntOf(m, "Current_Coin_Player", 0) < 0) {
                faults.push_back(at + "coins below zero");
            }
            int keys = IntOf(m, "CurrentKeyPlayer", 0);
            if (keys < 0 || keys > 3) {
                faults.push_back(at + "keys out of 0..3: " + std::to_string(keys));
            }
            int castle = IntOf(m, "mem_CastleCurlv", -1);
            // Three levels share a castle: 1 to 3 give index 0, 4 to 6 give 1, 7 to 9 give 2. The
            // exact match is only asked for when no bonus map is pending, and -1 passes as no
            // castle saved.
            if (castle < -1 || castle > 2 ||
                (castle >= 0 && level <= 9 && bonus == -2 && castle != (level - 1) / 3)) {
                faults.push_back(at + "castle index " + std::to_string(castle));
            }
            // The saved track: module codes "1003,2011,..." (kind * 1000 + index).
            if (auto it = m.find("mem_map_genlv"); it != m.end() && !it->second.empty()) {
                std::stringstream codes(it->second);
                std::string code;
                while (std::getline(codes, code, ',')) {
                    bool digits =
                        !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
                    // Digits are checked first because stoi throws on other text; an empty or odd
                    // piece becomes -1 and fails the range. 2011 passes as kind 2, index 11, while
                    // 2100 fails because its index is over 99.
                    int v = digits ? std::stoi(code) : -1;
                    if (v < 1000 || v >= 5000 || v % 1000 >= 100) {
                        faults.push_back(at +
                                         "mem_map_genlv holds a bad module code: " + it->second);
                        break;
                    }
                }
            }
            if (auto it = m.find("mem_data_enemylv"); it != m.end() && !it->second.empty()) {
                std::string error;
                nlohmann::json j = eng::ParseJson(it->second, &error);
                // The order matters: after a parse error the value isn't looked at, and contains
                // comes before the [] lookup, which would otherwise add the missing key.
                if (!error.empty() || !j.contains("enemys") || !j["enemys"].is_array() ||
                    j["enemys"].empty()) {
                    faults.push_back(at + "mem_data_enemylv is not an enemy list: " + it->second);
                }
            }
        };
    };
    tolvo::sdk::WireServiceLayer();
    ASSERT_EQ(eng::RunGame(o), 0);
    // Faults were gathered during play and are reported only now, each as a non-fatal failure, so
    // one run shows every broken rule.
    for (const auto& f : faults) {
        ADD_FAILURE() << f;
    }
    bool bonusMap = false, boss = false;
    int won = 0;
    for (const auto& r : records) {
        bonusMap =
            bonusMap || r.kind == BotLevelKind::BonusLevel || r.kind == BotLevelKind::FinalBonus;
        boss = boss || (r.kind == BotLevelKind::Boss && r.level == 6);
        // Track wins and finished bonus maps both count toward the eight; a lost attempt is
        // recorded but adds nothing.
        won += (r.result == BotResult::Won || r.result == BotResult::BonusDone) ? 1 : 0;
    }
    EXPECT_EQ(won, 8);
    EXPECT_TRUE(bonusMap) << "a bonus map comes after level 3";
    EXPECT_TRUE(boss) << "level 6 has a boss";
}

// The same seeded command twice: the same report and the same saved file, byte
// for byte; and the report's hash is the recorded one.
TEST(BotGame, SeededRunRepeatsByteForByte) {
    // Two directories, so the second run starts without the first one's saves. Their paths differ,
    // so a path that got into the report or the store would break the comparison.
    test::TempDir a, b;
    auto args = [](const test::TempDir& d) {
        return std::vector<std::string>{
            "--headless",  "--bot",      "--levels", "5",        "--seed",
            "5",           "--data-dir", d.str(),    "--report", d.file("report.json"),
            "--log-level", "warn"};
    };
    ASSERT_EQ(RunBinary(args(a)), 0);
    ASSERT_EQ(RunBinary(args(b)), 0);
    std::string ra = ReadFile(a.file("report.json")), rb = ReadFile(b.file("report.json"));
    // Two missing reports would both read as empty and compare equal, so this has to come first.
    ASSERT_FALSE(ra.empty());
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(ReadFile(a.file("prefs.db")), ReadFile(b.file("prefs.db")))
        << "the saved store differs between two runs of one seed";
    std::string golden =
        ReadFile(std::string(SIEGERUN_SOURCE_DIR) + "/tests/bot/golden_5_levels.hash");
    // Editors tend to end a file with a newline, which isn't part of the hash.
    while (!golden.empty() && (golden.back() == '\n' || golden.back() == ' ')) {
        golden.pop_back();
    }
    EXPECT_EQ(BotReport::Hash(ra), golden)
        << "the seeded 5-level run changed; if on purpose, write the new hash to "
           "tests/bot/golden_5_levels.hash and say why in the commit message. Report:\n"
        << ra;
}

// SIGKILL at 20 moments of a running bot: every restart finds an intact store
// whose level never went back, and the game plays on to a won level.
TEST(BotGame, KilledAtAnyMomentKeepsItsSaves) {
    // All the kills share this directory, so progress and any damage carry over from one run to
    // the next.
    test::TempDir data;
    const std::string db = data.file("prefs.db");
    std::vector<std::string> args{"--headless", "--bot",    "--seed",      "3",
                                  "--data-dir", data.str(), "--log-level", "error"};
    int lastLevel = 1;
    // Moments spread over startup, the menu, runs and panels (a fixed, varied sequence).
    uint32_t x = 12345;
    for (int i = 0; i < 20; ++i) {
        // A small linear congruential generator whose unsigned overflow wraps. The shift drops the
        // low bits, which vary least in such a sequence. Delays fall between 150 and 2349 ms; the
        // first is 1450.
        x = x * 1664525u + 1013904223u;
        int ms = 150 + static_cast<int>((x >> 8) % 2200u);
        RunBinary(args, ms);
        // The kill came before the store was created, so there is nothing to check yet.
        if (!fs::exists(db)) {
            continue;
        }
        // Local to the loop body, so the test's own store object is gone before the next game
        // starts on the same file.
        eng::PrefStore store(db);
        ASSERT_TRUE(store.quarantinedFile().empty()) << "kill " << i << " corrupted the store";
        int level = store.GetInt("play_level", 1);
        EXPECT_GE(level, lastLevel) << "kill " << i << ": the saved level went back";
        // Keeps the highest level seen, so one that slipped back would go on failing until it is
        // regained.
        lastLevel = std::max(lastLevel, level);
        int keys = store.GetInt("CurrentKeyPlayer", 0);
        EXPECT_TRUE(keys >= 0 && keys <= 3) << keys;
        EXPECT_GE(store.GetInt("Current_Coin_Player", 0), 0);
    }
    // The game plays on: the bot gets through runs to a won level or gives up on
    // one it cannot win (status 3), and either way writes its report.
    std::vector<std::string> more = args;
    // This run gets a level limit and no kill time, so it must end by itself; a crash would give
    // -1 and a failed start 127, and neither is accepted.
    more.insert(more.end(), {"--levels", "1", "--report", data.file("after.json")});
    int code = RunBinary(more);
    EXPECT_TRUE(code == 0 || code == 3) << code;
    std::string error;
    nlohmann::json after = eng::ParseJson(ReadFile(data.file("after.json")), &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_FALSE(after["levels"].empty()) << "no run was played after the kills";
    eng::PrefStore store(db);
    EXPECT_TRUE(store.quarantinedFile().empty());
    EXPECT_GE(store.GetInt("play_level", 1), lastLevel);
}

}  // namespace
