/*
 * Feeds settings files and command-style overrides with extreme content to Settings and reads the
 * values back. Files are written to a temporary directory and loaded from there, and rejected ones
 * must leave a log line and the caller's defaults.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

using namespace eng;

namespace {

TEST(SettingsFile, BrokenOrTooDeepFilesLeaveTheDefaultsWithALogLine) {
    struct Case {
        const char* label;
        std::string text;
        const char* logged;
    };
    // In the first case the text before the brackets is 9 characters long and the object itself is
    // level 1, so the 128th '[' opens level 129, at column 9 + 128 = 137.
    const Case cases[] = {
        // 100,000 levels loaded fine and then overflowed the stack when read back.
        {"too deep", R"({"host": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "is not a JSON object (line 1, column 137: nested deeper than 128 levels)"},
        {"syntax error", "{\n  \"host\": \"a\",\n  \"port\" 80\n}",
         "is not a JSON object (line 3, column 11: "},
        {"not an object", "[1, 2]", "is not a JSON object; using defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir dir;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadFile opens it.
        std::ofstream(dir.file("settings.json")) << c.text;
        Settings settings;
        Log::BeginCapture();
        settings.LoadFile(dir.file("settings.json"));
        std::string log = Log::EndCapture();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(0, 300);
        // The file with the syntax error sets host to "a" ahead of the faulty line, so getting the
        // default shows that nothing is kept from a file that fails part way.
        EXPECT_EQ(settings.GetString("host", "default"), "default");
    }
}

TEST(SettingsFile, DeepOverridesStayPlainText) {
    Settings settings;
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(settings.ApplyOverride("k=" + deep));
    EXPECT_EQ(settings.GetString("k"), deep);
    EXPECT_TRUE(settings.ApplyOverride("n=42"));
    EXPECT_EQ(settings.GetInt({"n", 0, INT_MIN, INT_MAX}), 42);
}

TEST(SettingsFile, NumbersAnIntCannotHoldReadAsTheNearestInt) {
    test::TempDir dir;
    std::ofstream(dir.file("settings.json"))
        << R"({"big": 1e300, "small": -1e300, "wide": 3000000000, "huge": 18446744073709551615,
              "low": -3000000000, "half": 2.5})";
    Settings settings;
    settings.LoadFile(dir.file("settings.json"));
    EXPECT_EQ(settings.GetInt({"big", 0, INT_MIN, INT_MAX}), INT_MAX);
    EXPECT_EQ(settings.GetInt({"small", 0, INT_MIN, INT_MAX}), INT_MIN);
    EXPECT_EQ(settings.GetInt({"wide", 0, INT_MIN, INT_MAX}), INT_MAX);
    EXPECT_EQ(settings.GetInt({"huge", 0, INT_MIN, INT_MAX}), INT_MAX);
    EXPECT_EQ(settings.GetInt({"low", 0, INT_MIN, INT_MAX}), INT_MIN);
    EXPECT_EQ(settings.GetInt({"half", 0, INT_MIN, INT_MAX}), 3);  // rounded
}

}  // namespace
