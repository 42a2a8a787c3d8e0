/*
 * Checks how number settings turn text or JSON into a value within a declared range. Values enter
 * through ApplyOverride, Set or LoadFile, and are converted, clamped or defaulted when GetInt or
 * GetDouble reads them. The log is captured around those reads, since that is where a bad value is
 * reported.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"

using namespace eng;

namespace {

// The fields are key, default, minimum and maximum.
constexpr DoubleSetting kSeconds{"test_seconds", 0.5, 0.0, 10.0};

// Returns double so that both readers fit the function pointer in the case table; an int converts
// to double exactly.
double AsInt(const Settings& s) {
    return s.GetInt(kHttpTimeoutSeconds);
}
double AsDouble(const Settings& s) {
    return s.GetDouble(kSeconds);
}

TEST(Settings, NumberSettingsAreClampedOrDefaultedWithALogLineNamingThem) {
    struct Case {
        const char* assignment;  // as given with --set
        double (*read)(const Settings&);
        double expected;
        const char* logged;  // what the log line says, or nullptr for none
    };
    // The expected numbers follow one split: a value that is numeric but outside the range goes to
    // the nearer limit, here 1 or 600, while text that is no number gives the default, 15. So
    // 1e400 and -inf are clamped although they are not finite, but nan is defaulted. A number
    // followed by other text, as in 12abc, is not read up to the letters.
    const Case cases[] = {
        {"http_timeout_seconds=30", AsInt, 30, nullptr},
        {"http_timeout_seconds=\"45\"", AsInt, 45, nullptr},
        {"http_timeout_seconds= 60 ", AsInt, 60, nullptr},
        {"http_timeout_seconds=3000000", AsInt, 600, "out of range"},  // no overflow in * 1000
        {"http_timeout_seconds=1e300", AsInt, 600, "out of range"},
        {"http_timeout_seconds=1e400", AsInt, 600, "out of range"},
        {"http_timeout_seconds=-7", AsInt, 1, "out of range"},
        {"http_timeout_seconds=0", AsInt, 1, "out of range"},
        {"http_timeout_seconds=2.6", AsInt, 3, "not a whole number"},
        {"http_timeout_seconds=fifteen", AsInt, 15, "not a number"},
        {"http_timeout_seconds=true", AsInt, 15, "not a number"},
        {"http_timeout_seconds=nan", AsInt, 15, "not a number"},
        {"http_timeout_seconds=12abc", AsInt, 15, "not a number"},
        {"http_timeout_seconds=", AsInt, 15, "not a number"},
        {"test_seconds=2.25", AsDouble, 2.25, nullptr},
        {"test_seconds=1e300", AsDouble, 10.0, "out of range"},
        {"test_seconds=-inf", AsDouble, 0.0, "out of range"},
        {"test_seconds=soon", AsDouble, 0.5, "not a number"},
    };
    for (const Case& c : cases) {
        Settings s;
        ASSERT_TRUE(s.ApplyOverride(c.assignment));
        // Cuts out the part before '=', such as test_seconds from "test_seconds=soon", to check
        // that the log line names the setting in quotes.
        std::string key = std::string(c.assignment).substr(0, std::string(c.assignment).find('='));
        // Capture starts after the override is applied, so the expected line has to come from the
        // read.
        Log::BeginCapture();
        EXPECT_DOUBLE_EQ(c.read(s), c.expected) << c.assignment;
        std::string log = Log::EndCapture();
        if (c.logged) {
            EXPECT_NE(log.find("'" + key + "'"), std::string::npos) << log;
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.assignment << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.assignment;
        }
    }
}

// Written numbers read the same under a C locale with a decimal comma (a
// player's phone), where strtod alone would stop at the point.
TEST(Settings, WrittenNumbersReadTheSameUnderACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        // A non-null result means that the locale is already in force, so the loop stops there and
        // leaves it active for the cases.
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    }
    if (!comma) {
        GTEST_SKIP() << "no locale with a decimal comma here (scripts/install-deps makes de_DE)";
    }
    struct Case {
        const char* assignment;
        double expected;
    };
    // -0.5e1 is -5 and is clamped to 0, and 2,25 gives the default 0.5: the comma does not count
    // as a decimal point even where the locale writes it so.
    const Case cases[] = {{"test_seconds=\"2.25\"", 2.25},   {"test_seconds=-0.5e1", 0.0},
                          {"test_seconds=.75", 0.75},        {"test_seconds=7.", 7.0},
                          {"test_seconds=\"1.5E-1\"", 0.15}, {"test_seconds=2,25", 0.5}};
    for (const Case& c : cases) {
        Settings s;
        ASSERT_TRUE(s.ApplyOverride(c.assignment));
        Log::BeginCapture();
        EXPECT_DOUBLE_EQ(AsDouble(s), c.expected) << c.assignment << " under " << comma;
        Log::EndCapture();
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(Settings, AnAbsentNumberSettingIsItsDefaultAndABadOneIsLoggedOnce) {
    Settings s;
    EXPECT_EQ(s.GetInt(kAnalyticsBatchSize), 20);
    s.Set("analytics_batch_size", 1e12);
    Log::BeginCapture();
    EXPECT_EQ(s.GetInt(kAnalyticsBatchSize), 10'000);
    EXPECT_EQ(s.GetInt(kAnalyticsBatchSize), 10'000);  // read per request: one line, not one each
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("analytics_batch_size"), std::string::npos) << log;
    // The first and last positions of the name are equal only if it occurs once, so the second
    // read added no line.
    EXPECT_EQ(log.find("analytics_batch_size"), log.rfind("analytics_batch_size")) << log;
}

TEST(Settings, ValuesFromTheSettingsFileAreRangedToo) {
    test::TempDir dir;
    std::ofstream(dir.file("settings.json"))
        << R"({"http_shutdown_grace_ms": 9999999999, "device_answer_delay_ms": "80"})";
    Settings s;
    s.LoadFile(dir.file("settings.json"));
    // The file is loaded before capture begins, so the range message must come from GetInt.
    // 9999999999 does not fit in 32 bits and still ends at the limit of 60000, while the quoted
    // "80" reads as 80.
    Log::BeginCapture();
    EXPECT_EQ(s.GetInt(kHttpShutdownGraceMs), 60'000);
    EXPECT_EQ(s.GetInt(kDeviceAnswerDelayMs), 80);
    std::string log = Log::EndCapture();
    EXPECT_NE(log.find("'http_shutdown_grace_ms' = 9999999999 is out of range"), std::string::npos)
        << log;
}

}  // namespace
