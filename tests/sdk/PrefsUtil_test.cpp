/*
 * Checks the preference properties at two moments: on an empty store, where each one must report
 * its key and its default, and after a restart, where a second engine on the same data folder must
 * read back what the first one wrote. Each test creates its engine before it touches a property.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/PreferenceService.h"
#include "sdk/PrefsUtil.h"

using tolvo::sdk::PrefsUtil;

namespace {

TEST(PrefsUtil, FreshInstallDefaults) {
    eng::Engine engine;
    // Holds a reference to the property itself, so the conversion to int in the loop reads the
    // store at that moment.
    struct Case {
        const tolvo::sdk::IntPref& pref;
        const char* key;
        int def;
    };
    const Case cases[] = {
        {PrefsUtil::Level, "play_level", 1},
        {PrefsUtil::memIdxbonusMap, "play_level_bonus", -2},
        {PrefsUtil::memCastleCurr, "mem_CastleCurlv", -1},
        {PrefsUtil::CurrentBonusGift, "CurrentBonusGift", 1},
        {PrefsUtil::PerGetKeyAndGift, "PerGetKeyAndGift", 30},
        {PrefsUtil::sensitivity, "cf_sensitivity", 45},
        {PrefsUtil::memGunBoss, "memBossGun", -1},
        {PrefsUtil::minVelocityHoz, "cf_minVelocityHoz", 10},
        {PrefsUtil::maxVelocityHoz, "cf_maxVelocityHoz", 16},
        {PrefsUtil::levelShowRating1, "levelShowRating1", 15},
        {PrefsUtil::levelShowRating2, "levelShowRating2", 25},
        {PrefsUtil::isShowBtnCloseRatePn, "isShowBtnCloseRatePn", 1},
        {PrefsUtil::IsSecondPlay, "play_second", 0},
        {PrefsUtil::ATKLevel, "ATK_Level", 1},
        {PrefsUtil::CurrentCoinPlayer, "Current_Coin_Player", 0},
        {PrefsUtil::MusicSetting, "MusicSetting", 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.pref.key(), c.key);
        EXPECT_EQ(static_cast<int>(c.pref), c.def) << c.key;
    }
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::MemMapgen), "");
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::memdataenemy), "");
    EXPECT_STREQ(PrefsUtil::MemMapgen.key(), "mem_map_genlv");
    EXPECT_EQ(PrefsUtil::Instance().getKey("play_level"), "play_level");
}

TEST(PrefsUtil, PropertiesWriteThroughAndSurviveARestart) {
    test::TempDir dir;
    {
        // The inner scope destroys the first engine before the second one opens the same folder.
        eng::EngineConfig config;
        config.dataDir = dir.str();
        eng::Engine engine(config);
        PrefsUtil::Level = 7;
        PrefsUtil::MemMapgen = std::string("1,2,3");
        // Reads and writes in one statement: the default 0 plus 250 gives the 250 expected after
        // the restart.
        PrefsUtil::CurrentCoinPlayer = PrefsUtil::CurrentCoinPlayer + 250;
        PrefsUtil::Instance().setString("mem_countryId", "vn");
    }
    eng::EngineConfig config;
    config.dataDir = dir.str();
    eng::Engine engine(config);
    EXPECT_EQ(PrefsUtil::Level, 7);
    EXPECT_EQ(PrefsUtil::MemMapgen.get(), "1,2,3");
    EXPECT_EQ(PrefsUtil::CurrentCoinPlayer, 250);
    EXPECT_EQ(PrefsUtil::Instance().getString("mem_countryId", ""), "vn");
    // Bypasses the property and asks the engine's own store; a missing key would give 0 here, not
    // 7.
    EXPECT_EQ(eng::Prefs().GetInt("play_level", 0), 7) << "stored as written";
}

}  // namespace
