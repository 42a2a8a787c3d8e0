/*
 * Checks how ObjectAdsCf reads ad rules from compact strings, stored preferences and JSON region
 * objects, and how it writes them back. Building a record already loads the stored preferences, so
 * tests that depend on them write the keys first and construct the record afterwards. A value that
 * cannot be read usually makes the parse return false, while fields read before it keep their new
 * values; the tests pin down exactly where that line runs for each format.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/ObjectAdsCf.h"

using tolvo::sdk::IntervalLevelShowfull;
using tolvo::sdk::ObjectAdsCf;
using tolvo::sdk::PrefsUtil;
using Keys = std::vector<int>;

namespace {

class AdsConfig : public ::testing::Test {
  protected:
    eng::Engine engine;  // a fresh in-memory preference store per test
    // Members are initialised in declaration order, so the engine already exists when Instance()
    // is called.
    PrefsUtil& prefs = PrefsUtil::Instance();
};

// circle and re are the lists expected after the parse, also where that means the starting values.
struct StepCase {
    const char* text;
    bool ok;
    Keys circle;
    Keys re;
};

// Sections are separated by '#', and a list is replaced only when its section is named: "re:1"
// leaves the rotation at 7. A name with nothing after it empties the list, which is how "cir:#re:"
// differs from "". Empty items and spaces are skipped, so "cir:1,,4" reads as {1, 4}. A bad item
// rejects its whole list: "cir:3,x" keeps 7 and does not stop at {3}. 3.5 is no integer and
// 99999999999 does not fit a 32-bit one, so both count as bad.
TEST_F(AdsConfig, StepStringsFillOnlyTheListsTheyName) {
    // Every case starts from rotation [7] and fallback [8].
    const StepCase cases[] = {
        {"", true, {7}, {8}},
        {"###", true, {7}, {8}},
        {"cir:#re:", true, {}, {}},
        {"re:1", true, {7}, {1}},
        {"cir:3,0#re:10", true, {3, 0}, {10}},
        {"re:2#cir:1,,4", true, {1, 4}, {2}},
        {"junk#cir:5", true, {5}, {8}},
        {"cir: 3 , 4", true, {3, 4}, {8}},
        {"cir:3,x", false, {7}, {8}},
        {"re:1#cir:y", false, {7}, {1}},  // the fallback read before the bad token stays new
        {"cir:3.5", false, {7}, {8}},
        {"cir:99999999999", false, {7}, {8}},
    };
    for (const StepCase& c : cases) {
        ObjectAdsCf cf;
        cf.fullStepShowCircle = {7};
        cf.fullStepShowRe = {8};
        EXPECT_EQ(cf.parSerStepFull(c.text), c.ok) << c.text;
        EXPECT_EQ(cf.fullStepShowCircle, c.circle) << c.text;
        EXPECT_EQ(cf.fullStepShowRe, c.re) << c.text;
    }
}

// An empty list is left out together with its name, so two empty lists give "" and not "cir:#re:".
// The text alone therefore cannot tell "both empty" from "nothing said".
TEST_F(AdsConfig, StepStringsWriteBackAndReadTheSame) {
    const struct {
        Keys circle, re;
        const char* text;
    } cases[] = {
        {{3}, {}, "cir:3"},
        {{}, {1, 2}, "re:1,2"},
        {{3, 0}, {10}, "cir:3,0#re:10"},
        {{}, {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectAdsCf::stepToString(c.circle, c.re), c.text);
        // Both must start empty: "cir:3" does not mention the fallback, so the expected empty re
        // comes from this start and not from the text.
        Keys circle, re;
        ASSERT_TRUE(ObjectAdsCf::parseStep(c.text, circle, re));
        EXPECT_EQ(circle, c.circle) << c.text;
        EXPECT_EQ(re, c.re) << c.text;
    }
}

// A rule is first level, last level, opportunities. Groups of readable numbers that make no usable
// rule are dropped and the parse still returns true: 10,5,4 runs backwards, 5,5,2 spans no range,
// 1,10,-1 is negative, and 1,2 and 1,10,3,4 have the wrong count. Zero opportunities is a valid
// rule. Only something that is not a number, such as z, makes the parse fail.
TEST_F(AdsConfig, IntervalStringsKeepOnlyValidRules) {
    const struct {
        const char* text;
        bool ok;
        const char* written;  // listIntervaltoString after the parse
    } cases[] = {
        {"5,10,4;10,5,4;;1,2", true, "5,10,4"},
        {"1,10,3;11,50,2", true, "1,10,3;11,50,2"},
        {"", true, ""},
        {"1,10,-1", true, ""},
        {"5,5,2", true, ""},
        {"1,10,0", true, "1,10,0"},
        {"1,10,3,4", true, ""},
        {"1,10,3;1,z,3", false, "9,99,9"},  // a bad part keeps the old rules whole
    };
    for (const auto& c : cases) {
        ObjectAdsCf cf;
        // A marker rule that shows whether the list was replaced: it is gone after "" and still
        // there after "1,10,3;1,z,3".
        cf.listIntervalShow = {IntervalLevelShowfull(9, 99, 9)};
        EXPECT_EQ(cf.parserIntervalnumoverfull(c.text), c.ok) << c.text;
        EXPECT_EQ(cf.listIntervaltoString(), c.written) << c.text;
    }
}

// Both ends of a range count, and the earlier rule wins where two overlap: levels 7 and 10 lie in
// 5-10 and in 7-20 and get 4. Level 11 is left to the second rule and gets 1, while 4 and 21 match
// neither and get fullDefaultNumover, 2.
TEST_F(AdsConfig, FirstMatchingIntervalRuleGivesTheOpportunities) {
    ObjectAdsCf cf;
    ASSERT_TRUE(cf.parserIntervalnumoverfull("5,10,4;7,20,1"));
    cf.fullDefaultNumover = 2;
    const std::pair<int, int> levelToNumover[] = {{4, 2},  {5, 4},  {7, 4}, {10, 4},
                                                  {11, 1}, {20, 1}, {21, 2}};
    for (auto [level, numover] : levelToNumover) {
        EXPECT_EQ(cf.numOverForLevel(level), numover) << "level " << level;
    }
}

// More lenient than the step strings: the "a" is passed over and the keys around it are kept,
// where "cir:3,x" would be refused as a whole.
TEST_F(AdsConfig, NativeListSkipsWhatIsNotAKey) {
    ObjectAdsCf cf;
    cf.parSerStepNative("a,3,,5");
    EXPECT_EQ(cf.nativeStepShow, (Keys{3, 5}));
    cf.parSerStepNative("");
    EXPECT_EQ(cf.nativeStepShow, (Keys{3, 5})) << "an empty string changes nothing";
}

// Tokens are name:value pairs joined by '&'. Only the first colon splits a token, so
// "step:cir:3#re:0" hands "cir:3#re:0" on to the step parser and "ov:1,10,3" goes to the interval
// parser. An unknown name such as zz is ignored. del is given in seconds and kept in milliseconds,
// 30 becoming 30000.
TEST_F(AdsConfig, CompactConfigsSetTheirFieldsUntilABadToken) {
    ObjectAdsCf cf;
    ASSERT_TRUE(cf.parConfigFull("to:20&lv:3&del:30&ov:1,10,3&step:cir:3#re:0&typestart:4&zz:1"));
    EXPECT_EQ(cf.fullTotalOfday, 20);
    EXPECT_EQ(cf.fullLevelStart, 3);
    EXPECT_EQ(cf.fullDeltatime, 30000);
    EXPECT_EQ(cf.listIntervaltoString(), "1,10,3");
    EXPECT_EQ(cf.fullStepShowCircle, (Keys{3}));
    EXPECT_EQ(cf.fullStepShowRe, (Keys{0}));
    EXPECT_EQ(cf.typeLoadStart, 4);

    EXPECT_FALSE(cf.parConfigFull("to:7&lv:x&del:9"));
    EXPECT_EQ(cf.fullTotalOfday, 7) << "set before the bad token";
    EXPECT_EQ(cf.fullLevelStart, 3);
    EXPECT_EQ(cf.fullDeltatime, 30000) << "after the bad token: untouched";
    // 3000000 seconds are 3,000,000,000 ms, above the 2,147,483,647 that a 32-bit int holds; the
    // value is refused before it is stored.
    EXPECT_FALSE(cf.parConfigFull("del:3000000")) << "milliseconds would not fit";
    EXPECT_EQ(cf.fullDeltatime, 30000);

    // Here lv: is an unknown name, so it is skipped and the parse goes on to read step: after it.
    ASSERT_TRUE(cf.parConfigGift("to:5&del:45&lv:9&step:re:2"));
    EXPECT_EQ(cf.giftTotalOfday, 5);
    EXPECT_EQ(cf.giftDeltatime, 45000);
    EXPECT_EQ(cf.giftStepShowRe, (Keys{2}));
    EXPECT_EQ(cf.fullLevelStart, 3) << "lv: is not a rewarded token";
}

// The same stored text, which empties both lists, is treated in two ways. Banner and interstitial
// get the rotation {3} back, while the rewarded lists stay empty, so the three loads cannot simply
// be merged into one.
TEST_F(AdsConfig, StoredStepStringsFallBackForBannerAndInterstitialOnly) {
    prefs.setString("cf_step_banner", "cir:#re:");
    prefs.setString("cf_step_full", "cir:#re:");
    prefs.setString("cf_step_gift", "cir:#re:");
    ObjectAdsCf cf;
    EXPECT_EQ(cf.bnStepShowCircle, (Keys{3}));
    EXPECT_EQ(cf.fullStepShowCircle, (Keys{3}));
    EXPECT_TRUE(cf.fullStepShowRe.empty());
    EXPECT_TRUE(cf.giftStepShowCircle.empty());
    EXPECT_TRUE(cf.giftStepShowRe.empty());
}

// An unreadable string costs only its own field, which stays at its default: rotation {3} for the
// rewarded step, no rules for the intervals. The log has to quote the rejected text so that the
// bad key can be found.
TEST_F(AdsConfig, CorruptStoredStringsAreLoggedAndDefaultsKept) {
    prefs.setString("cf_step_gift", "cir:x");
    prefs.setString("cf_fullNumover", "1,z,3");
    prefs.setInt("cf_fullTotalOfday", 50);
    // Capture starts before the record is built, because the loading and its log lines happen
    // during construction.
    eng::Log::BeginCapture();
    ObjectAdsCf cf;
    std::string log = eng::Log::EndCapture();
    EXPECT_EQ(cf.giftStepShowCircle, (Keys{3}));
    EXPECT_TRUE(cf.listIntervalShow.empty());
    EXPECT_EQ(cf.fullTotalOfday, 50) << "the rest still loads";
    EXPECT_NE(log.find("rewarded step \"cir:x\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"1,z,3\""), std::string::npos) << log;
}

// Goes through two records: cf is changed and saved, then back is built from the store alone.
// Writing a step string is skipped only when both of its lists are empty; the rewarded pair has
// one empty list and is still written, as "re:1,2".
TEST_F(AdsConfig, SavedRecordLoadsBackAndEmptyStepListsWriteNothing) {
    prefs.setString("cf_step_banner", "cir:1");
    ObjectAdsCf cf;
    cf.showSplashAt = -1;
    cf.countWaitSplash = 9;
    cf.bnStepShowCircle.clear();
    cf.bnStepShowRe.clear();
    cf.fullTotalOfday = 12;
    cf.fullLevelStart = 6;
    cf.fullDefaultNumover = 3;
    ASSERT_TRUE(cf.parserIntervalnumoverfull("2,9,5;10,30,1"));
    cf.fullDeltatime = 45000;
    cf.typeLoadStart = 0;
    cf.fullStepShowCircle = {3, 0};
    cf.fullStepShowRe = {10};
    cf.giftTotalOfday = 4;
    cf.giftDeltatime = 60000;
    cf.giftStepShowCircle.clear();
    cf.giftStepShowRe = {1, 2};
    cf.typeBanner = 5;  // not among the saved keys
    cf.saveAllConfig();

    EXPECT_EQ(prefs.getString("cf_step_banner", ""), "cir:1")
        << "two empty banner lists keep the old value";
    ObjectAdsCf back;
    EXPECT_EQ(back.showSplashAt, -1);
    EXPECT_EQ(back.countWaitSplash, 9);
    // Comes from the "cir:1" stored at the top of the test, not from the cleared lists of cf.
    EXPECT_EQ(back.bnStepShowCircle, (Keys{1}));
    EXPECT_EQ(back.fullTotalOfday, 12);
    EXPECT_EQ(back.fullLevelStart, 6);
    EXPECT_EQ(back.fullDefaultNumover, 3);
    EXPECT_EQ(back.listIntervaltoString(), "2,9,5;10,30,1");
    EXPECT_EQ(back.fullDeltatime, 45000);
    EXPECT_EQ(back.typeLoadStart, 0);
    EXPECT_EQ(back.fullStepShowCircle, (Keys{3, 0}));
    EXPECT_EQ(back.fullStepShowRe, (Keys{10}));
    EXPECT_EQ(back.giftTotalOfday, 4);
    EXPECT_EQ(back.giftDeltatime, 60000);
    EXPECT_EQ(prefs.getString("cf_step_gift", ""), "re:1,2");
    EXPECT_EQ(back.typeBanner, 0);
    EXPECT_EQ(back.countrycode, "default");
}

// The two deltatime members are in seconds and end up in milliseconds, 45 as 45000 and 20 as
// 20000. The splash values also go straight to the preferences, without a call to saveAllConfig.
TEST_F(AdsConfig, RegionObjectFillsTheRecord) {
    auto region = nlohmann::ordered_json::parse(R"({
        "typeBanner": 1, "fullTotalOfday": 40, "fullLevelStart": 4, "defaultFullNumover": 3,
        "fullDeltatime": 45, "giftTotalOfday": 30, "giftDeltatime": 20,
        "interval_showfull": "1,10,3", "step_show_banner": "cir:0#re:3", "step_show_native": "10",
        "step_show_full": "cir:3,0", "step_show_gift": "re:2", "cf_show_splash_at": 1,
        "cf_show_splash_wait": 4})");
    ObjectAdsCf cf;
    std::string error;
    ASSERT_TRUE(cf.loadFromRegion(region, &error)) << error;
    EXPECT_EQ(cf.typeBanner, 1);
    EXPECT_EQ(cf.fullTotalOfday, 40);
    EXPECT_EQ(cf.fullLevelStart, 4);
    EXPECT_EQ(cf.fullDefaultNumover, 3);
    EXPECT_EQ(cf.fullDeltatime, 45000);
    EXPECT_EQ(cf.giftTotalOfday, 30);
    EXPECT_EQ(cf.giftDeltatime, 20000);
    EXPECT_EQ(cf.listIntervaltoString(), "1,10,3");
    EXPECT_EQ(cf.bnStepShowCircle, (Keys{0}));
    EXPECT_EQ(cf.bnStepShowRe, (Keys{3}));
    EXPECT_EQ(cf.nativeStepShow, (Keys{10}));
    EXPECT_EQ(cf.fullStepShowCircle, (Keys{3, 0}));
    EXPECT_EQ(cf.giftStepShowRe, (Keys{2}));
    EXPECT_EQ(cf.showSplashAt, 1);
    // The fallbacks 2 and 6 differ from the expected 1 and 4, so a key that was never written
    // would fail here.
    EXPECT_EQ(prefs.getInt("cf_show_splas", 2), 1) << "stored at once";
    EXPECT_EQ(prefs.getInt("cf_wait_splash", 6), 4);
}

// Covers a missing member, a wrong type and a string that does not parse. Types are strict: "4" is
// not converted to 4, and 1.5 is not rounded. The step strings and splash values may be absent, as
// in the region table test below, but once present they must be valid.
TEST_F(AdsConfig, BadRegionObjectsFailWithTheMemberNamed) {
    // Kept without its braces so that a case can append one bad optional member to an otherwise
    // complete object.
    const std::string required =
        R"("typeBanner": 1, "fullTotalOfday": 40, "fullLevelStart": 4, "defaultFullNumover": 3,
           "fullDeltatime": 45, "giftTotalOfday": 30, "giftDeltatime": 20)";
    const struct {
        std::string json;
        const char* member;
    } cases[] = {
        {R"({"typeBanner": 1, "fullTotalOfday": 40})", "fullLevelStart"},
        {R"({"typeBanner": 1, "fullTotalOfday": 40, "fullLevelStart": "4"})", "fullLevelStart"},
        {"{" + required + R"(, "step_show_full": "cir:x"})", "step_show_full"},
        {"{" + required + R"(, "step_show_gift": 3})", "step_show_gift"},
        {"{" + required + R"(, "cf_show_splash_at": 1.5})", "cf_show_splash_at"},
        {"[1, 2]", "not an object"},
    };
    for (const auto& c : cases) {
        ObjectAdsCf cf;
        std::string error;
        EXPECT_FALSE(cf.loadFromRegion(nlohmann::ordered_json::parse(c.json), &error)) << c.json;
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
    }
    // Members read before the failure keep their new values.
    ObjectAdsCf cf;
    // The error argument is left out here, so a failure must also work with nowhere to write its
    // text.
    EXPECT_FALSE(cf.loadFromRegion(nlohmann::ordered_json::parse(cases[0].json)));
    EXPECT_EQ(cf.typeBanner, 1);
    EXPECT_EQ(cf.fullTotalOfday, 40);
    // 200 is the starting value: reading stopped at the missing fullLevelStart.
    EXPECT_EQ(cf.giftTotalOfday, 200);
}

// Depends on ordered_json, which keeps members as written: "vn" is stored, "us" stops the walk at
// its missing fullLevelStart, and "default" is never reached. A plain json object sorts its keys,
// so "default" would come first and be the one entry left in the table.
TEST_F(AdsConfig, RegionTableKeepsTheRegionsBeforeABadOne) {
    auto regions = nlohmann::ordered_json::parse(R"({
        "vn": {"typeBanner": 0, "fullTotalOfday": 10, "fullLevelStart": 2, "defaultFullNumover": 1,
               "fullDeltatime": 60, "giftTotalOfday": 9, "giftDeltatime": 30},
        "us": {"typeBanner": 0, "fullTotalOfday": 10},
        "default": {"typeBanner": 0, "fullTotalOfday": 10, "fullLevelStart": 2, "defaultFullNumover": 1,
                    "fullDeltatime": 60, "giftTotalOfday": 9, "giftDeltatime": 30}})");
    std::map<std::string, std::shared_ptr<ObjectAdsCf>> table;
    std::string error;
    EXPECT_FALSE(ObjectAdsCf::parseRegionTable(regions, table, &error));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("vn")->fullDeltatime, 60000);
    EXPECT_NE(error.find("\"us\""), std::string::npos) << error;
    EXPECT_NE(error.find("fullLevelStart"), std::string::npos) << error;

    regions.erase("us");
    // Emptied so that both entries counted below must come from this call; the failed one left
    // "vn" behind.
    table.clear();
    EXPECT_TRUE(ObjectAdsCf::parseRegionTable(regions, table, &error));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_FALSE(
        ObjectAdsCf::parseRegionTable(nlohmann::ordered_json::parse("\"text\""), table, &error));
}

}  // namespace
