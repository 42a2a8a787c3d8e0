/*
 * Tests the reader for input scripts, which hold one JSON object per line, and then their playback
 * through the input system. The parse tests check the events, the count of skipped lines and the
 * captured log. The playback tests hand a script to a headless engine, step it at 60 frames a
 * second and record what the game-facing Input calls return after each step. Script frames count
 * from 1 but the recorded vector from 0, so frame n is found at index n - 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using Action = InputScript::Action;

TEST(InputScriptParse, EveryFormReadsAsWritten) {
    InputScript s = InputScript::Parse(R"(# a comment, then an empty line

{"t": 1.25, "down": [270, 800]}
{"t": 1.5, "move": [300.5, 800]}
  {"t": 2, "up": {"at": [0.5, 0.25]}, "id": 3}
{"frame": 90, "key": "Space", "state": "down"}
{"frame": 91, "key": "F11", "state": "up"}
)");
    ASSERT_EQ(s.events().size(), 5u);
    EXPECT_EQ(s.skippedLines(), 0);
    const auto& e = s.events();
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[0].action, Action::PointerDown);
    EXPECT_DOUBLE_EQ(e[0].time, 1.25);
    EXPECT_EQ(e[0].position, Vec2(270, 800));
    // A bare [x, y] is taken as pixels; the {"at": [x, y]} form is taken as fractions of the
    // screen and sets this flag.
    EXPECT_FALSE(e[0].normalised);
    EXPECT_EQ(e[1].action, Action::PointerMove);
    EXPECT_EQ(e[1].position, Vec2(300.5f, 800));
    EXPECT_EQ(e[2].action, Action::PointerUp);
    EXPECT_TRUE(e[2].normalised);
    EXPECT_EQ(e[2].position, Vec2(0.5f, 0.25f));
    EXPECT_EQ(e[2].pointerId, 3);
    EXPECT_TRUE(e[3].byFrame);
    EXPECT_EQ(e[3].frame, 90);
    EXPECT_EQ(e[3].action, Action::KeyDown);
    EXPECT_EQ(e[3].key, Key::Space);
    EXPECT_EQ(e[4].action, Action::KeyUp);
    EXPECT_EQ(e[4].key, Key::F11);
}

TEST(InputScriptParse, BadLinesAreLoggedWithTheirNumberAndSkipped) {
    struct Case {
        const char* line;
        const char* reason;  // part of the log line
    };
    const Case cases[] = {
        {R"({"t": 1, "down": [1, 2])", "not JSON"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"down": [1, 2]})", "no moment"},
        {R"({"t": 1, "frame": 2, "down": [1, 2]})", "both"},
        {R"({"t": -1, "down": [1, 2]})", "at least 0"},
        {R"({"t": "soon", "down": [1, 2]})", "number of seconds"},
        {R"({"frame": 0, "down": [1, 2]})", "from 1"},
        {R"({"frame": 2.5, "down": [1, 2]})", "whole frame"},
        {R"({"t": 1})", "no action"},
        {R"({"t": 1, "down": [1, 2], "up": [1, 2]})", "more than one action"},
        {R"({"t": 1, "down": [1]})", "needs [x, y]"},
        {R"({"t": 1, "move": "here"})", "needs [x, y]"},
        {R"({"t": 1, "up": {"at": [1.5, 0]}})", "0..1"},
        {R"({"t": 1, "key": "Tab", "state": "down"})", "unknown \"key\""},
        {R"({"t": 1, "key": "Space"})", "\"state\""},
        {R"({"t": 1, "key": "Space", "state": "held"})", "\"state\""},
        {R"({"t": 1, "down": [1, 2], "id": "left"})", "\"id\""},
    };
    for (const Case& c : cases) {
        std::string text = std::string(R"({"t": 0, "down": [5, 5]})") + "\n" + c.line + "\n" +
                           R"({"t": 2, "up": [5, 5]})";
        Log::BeginCapture();
        InputScript s = InputScript::Parse(text, "bot.jsonl");
        std::string log = Log::EndCapture();
        EXPECT_EQ(s.events().size(), 2u) << c.line;
        EXPECT_EQ(s.skippedLines(), 1) << c.line;
        EXPECT_NE(log.find("bot.jsonl:2:"), std::string::npos) << c.line << "\n" << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.line << "\n" << log;
        EXPECT_NE(log.find("skipped"), std::string::npos) << c.line << "\n" << log;
    }
}

// A script is outside text: a line nested far too deep, or a huge bad value,
// is one skipped line with a short log line, not a crash while reporting it.
TEST(InputScriptParse, HostileLinesAreSkippedWithAShortLogLine) {
    // As many closing brackets as opening ones, so the depth is the only thing wrong with the
    // value.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string lines[] = {
        R"({"t": 1, "key": )" + deep + "}",
        R"({"t": 1, "key": ")" + std::string(50000, 'x') + R"(", "state": "down"})",
    };
    for (const std::string& line : lines) {
        Log::BeginCapture();
        InputScript s = InputScript::Parse(line + "\n" + R"({"t": 2, "up": [5, 5]})", "bot.jsonl");
        const std::string log = Log::EndCapture();
        EXPECT_EQ(s.events().size(), 1u);
        EXPECT_EQ(s.skippedLines(), 1);
        EXPECT_NE(log.find("bot.jsonl:1:"), std::string::npos) << log.substr(0, 300);
        // The second input alone is over 50000 characters long, so this bound shows that the value
        // is not copied whole into the log.
        EXPECT_LT(log.size(), 400u) << log.substr(0, 300);
    }
}

TEST(InputScriptParse, AMissingFileIsAnErrorAndAFileIsRead) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(InputScript::Load(dir.file("none.jsonl"), &error));
    EXPECT_NE(error.find("none.jsonl"), std::string::npos) << error;
    EXPECT_FALSE(InputScript::Load(dir.str(), &error)) << "a folder is not a script";

    // The temporary stream closes at the end of the statement, so both lines are in the file
    // before Load opens it.
    std::ofstream(dir.file("tap.jsonl")) << "{\"t\": 0.5, \"down\": [1, 1]}\n"
                                            "{\"t\": 0.6, \"up\": [1, 1]}\n";
    auto script = InputScript::Load(dir.file("tap.jsonl"), &error);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->events().size(), 2u);
}

// A headless engine playing a script at 60 frames a second.
class ScriptedInput : public ::testing::Test {
  protected:
    Engine engine;  // 540 x 960
    InputSystem* input = nullptr;

    void SetUp() override {
        InstallRegisteredSystems(engine, SystemFlags{true});
        input = InputSystem::Current();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null input.
        ASSERT_NE(input, nullptr);
    }

    // What the game reads each frame: "D" down, "U" up, "H" held, then the position.
    struct Frame {
        std::string state;
        Vec2 position;
    };
    // Steps first and reads afterwards, so entry i holds the state after step i + 1. Letters are
    // added in the order D, U, H: a fresh press reads "DH", because the button also counts as held
    // in that frame, and a frame with none of them reads "-".
    std::vector<Frame> Play(const std::string& script, int frames) {
        input->Play(InputScript::Parse(script));
        std::vector<Frame> seen;
        for (int i = 0; i < frames; ++i) {
            engine.Step(kFrame);
            std::string s;
            s += Input::GetMouseButtonDown() ? "D" : "";
            s += Input::GetMouseButtonUp() ? "U" : "";
            s += Input::GetMouseButton() ? "H" : "";
            seen.push_back({s.empty() ? "-" : s, Input::mousePosition()});
        }
        return seen;
    }
};

TEST_F(ScriptedInput, AHeldPointerMovesAndLiftsOnTheFramesTheScriptSays) {
    // Frame n runs at unscaled time n/60: 0.1 s is frame 6, 0.2 s frame 12.
    auto f = Play(R"({"t": 0.1, "down": [100, 900]}
{"t": 0.15, "move": [140, 880]}
{"t": 0.2, "move": {"at": [0.5, 0.5]}}
{"frame": 15, "up": [300, 400]})",
                  16);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f[i].state, "-") << "frame " << i + 1;
    }
    EXPECT_EQ(f[5].state, "DH");
    // Script pixels run down from the top of a screen 960 high, while the game's y runs up from
    // the bottom: 960 - 900 = 60.
    EXPECT_EQ(f[5].position, Vec2(100, 60)) << "top-left pixels become bottom-left";
    EXPECT_EQ(f[8].state, "H");
    EXPECT_EQ(f[8].position, Vec2(140, 80));
    EXPECT_EQ(f[11].state, "H");
    // Fractions are scaled by the screen size: 0.5 * 540 = 270 and 0.5 * 960 = 480.
    EXPECT_EQ(f[11].position, Vec2(270, 480)) << "the middle of the screen";
    EXPECT_EQ(f[13].state, "H");
    EXPECT_EQ(f[14].state, "U");
    EXPECT_EQ(f[14].position, Vec2(300, 560));
    EXPECT_EQ(f[15].state, "-");
    // The last event belongs to frame 15, so after 16 frames nothing is left to play.
    EXPECT_TRUE(input->script()->finished());
}

TEST_F(ScriptedInput, ATapInOneFrameStillShowsDownThenUp) {
    auto f = Play(R"({"frame": 3, "down": [10, 10]}
{"frame": 3, "up": [10, 10]})",
                  5);
    // Both events fall in frame 3, but the release waits one frame so that the game can see the
    // press: index 2 shows the press and index 3 the release.
    EXPECT_EQ(f[2].state, "DH");
    EXPECT_EQ(f[3].state, "U");
    EXPECT_EQ(f[4].state, "-");
}

TEST_F(ScriptedInput, KeysGoDownAndUpAndASecondFingerIsIgnored) {
    // Finger 1 goes down in frame 5 and never lifts. What finger 2 does in frame 6 may change
    // neither the hold nor the position.
    input->Play(InputScript::Parse(R"({"frame": 2, "key": "Enter", "state": "down"}
{"frame": 4, "key": "Enter", "state": "up"}
{"frame": 5, "down": [10, 10], "id": 1}
{"frame": 6, "down": [99, 99], "id": 2}
{"frame": 6, "move": [99, 99], "id": 2})"));
    std::string keys, pointer;
    for (int i = 0; i < 7; ++i) {
        engine.Step(kFrame);
        // The press edge is asked for first, because a key that went down in this frame also reads
        // as held and would show as H.
        keys += Input::GetKeyDown(Key::Enter) ? 'D' : Input::GetKey(Key::Enter) ? 'H' : '-';
        pointer += Input::GetMouseButton() ? 'H' : '-';
    }
    EXPECT_EQ(keys, "-DH----");
    EXPECT_EQ(pointer, "----HHH");
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 950)) << "the second finger moves nothing";
}

TEST_F(ScriptedInput, ALineGoingBackInTimePlaysRightAfterTheOneBefore) {
    Log::BeginCapture();
    auto f = Play(R"({"t": 0.05, "down": [10, 10]}
{"t": 0.01, "up": [10, 10]})",
                  5);
    std::string log = Log::EndCapture();
    // Going back in time earns a log line with the line number, yet the event is still played. The
    // release becomes due together with the press, so it shows one frame later, in frame 4.
    EXPECT_NE(log.find("input script:2:"), std::string::npos) << log;
    EXPECT_EQ(f[0].state, "-");
    EXPECT_EQ(f[2].state, "DH") << "0.05 s is frame 3";
    EXPECT_EQ(f[3].state, "U");
}

}  // namespace
