/*
 * Checks what an attribution event carries, which tokens are accepted and how the spending total
 * is added up. The fixture installs a fake attribution service that records events. Tests set
 * static counters and stored preferences, call AttributionLog with a token and optional extra
 * parameters, and compare the recorded event. Values that a test leaves unset are expected at
 * their starting values.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "sdk/PrefsUtil.h"
#include "sdk/SdkFakes.h"
#include "sdk/remote/AnaLyticHelper.h"
#include "sdk/remote/AnalyticCommonParam.h"

using namespace tolvo::sdk;
using sdktest::LogCapture;

namespace {

class AttributionTest : public sdktest::SdkTest {
  protected:
    sdktest::FakeAttribution* attribution = nullptr;
    AttributionTest() {
        auto a = std::make_unique<sdktest::FakeAttribution>();
        attribution = a.get();
        services().attribution = std::move(a);
        // Token() looks its value up in the engine settings, so the token has to be set here
        // before the upgrade event can be sent.
        engine->settings().Set("attribution_token_upgrade", "up9k2x");
    }
};

TEST_F(AttributionTest, UpgradeEventCarriesTheCountersThenTheCallersParameter) {
    AnalyticCommonParam::levelLose = 4;
    AnalyticCommonParam::battleLose = 2;
    AnalyticCommonParam::spendMoneyUpgradeAtk = 300;
    AnalyticCommonParam::spendMoneyBuySkin = 1000;
    AnalyticCommonParam::totalEarnMoney = 5000;
    PrefsUtil::Instance().setInt("analy_pr_dayReturn", 6);
    PrefsUtil::Level = 12;
    PrefsUtil::CurrentCoinPlayer = 777;
    PrefsUtil::ATKLevel = 3;
    PrefsUtil::Instance().setString("get_gcm_id", "push-tok");

    AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kUpgrade),
                                   {{"upgrade", "atk"}});

    ASSERT_EQ(attribution->events.size(), 1u);
    const auto& e = attribution->events[0];
    EXPECT_EQ(e.token, "up9k2x");
    // The list is compared in order and letter by letter. The 22 fixed parameters come first and
    // the caller's pair last. The spending total is derived: 300 for attack plus 1000 for the skin
    // gives 1300.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Count_level_lose", "4"},
        {"Count_battle_lose", "2"},
        {"Count_show_full", "0"},
        {"Count_show_gift", "0"},
        {"day_return", "6"},
        {"Count_gift_get_money_endgame", "0"},
        {"Count_gift_get_key", "0"},
        {"Count_gift_get_box", "0"},
        {"Count_gift_get_money_in_skin", "0"},
        {"Count_gift_upgrade", "0"},
        {"Spend_money_upgrade_atk", "300"},
        {"Spend_money_lv_money", "0"},
        {"Spend_money_upgrade_def", "0"},
        {"Spend_money_buy_skin", "1000"},
        {"Total_spend_moeny", "1300"},
        {"Total_eran_money", "5000"},
        {"Current_level", "12"},
        {"Current_momey", "777"},
        {"Atk_lv", "3"},
        {"Def_lv", "1"},
        {"Coin_havest_lv", "1"},
        {"gcm_key", "push-tok"},
        {"upgrade", "atk"},
    };
    EXPECT_EQ(e.params.size(), 23u);
    EXPECT_EQ(e.params, expected);
}

TEST_F(AttributionTest, EventWithoutExtrasCarriesTheFixedTwentyTwo) {
    engine->settings().Set("attribution_token_interstitial", "ab12cd");
    AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kInterstitial));
    ASSERT_EQ(attribution->events.size(), 1u);
    EXPECT_EQ(attribution->events[0].params.size(), 22u);
    // The push id is the last fixed parameter, and it is sent even when none is stored.
    EXPECT_EQ(attribution->events[0].params.back(),
              (std::pair<std::string, std::string>{"gcm_key", ""}));
}

TEST_F(AttributionTest, MissingOrMalformedTokenSendsNothing) {
    // In turn: empty, upper case, five characters, seven characters, and six with a dash. Each is
    // refused with a log line before it reaches the service.
    for (const char* token : {"", "ABC123", "abc12", "abc1234", "ab-12c"}) {
        SCOPED_TRACE(token);
        LogCapture log;
        AnaLyticHelper::AttributionLog(token, {{"level_fail", "3"}});
        EXPECT_NE(log.Text().find("not 6 lower-case letters or digits"), std::string::npos);
    }
    EXPECT_TRUE(attribution->events.empty());
    // A token without a setting comes back empty, which is the first case refused above.
    EXPECT_EQ(AnaLyticHelper::Token(AnaLyticHelper::kWin), "") << "no built-in tokens";
}

TEST_F(AttributionTest, TotalSpendDoesNotOverflow) {
    // The sum of 4,000,000,000 does not fit an int, where overflow is undefined behaviour. The
    // total stops at the largest int instead.
    AnalyticCommonParam::spendMoneyUpgradeAtk = 2'000'000'000;
    AnalyticCommonParam::spendMoneyUpgradeDef = 2'000'000'000;
    EXPECT_EQ(AnalyticCommonParam::totalSpendMoney(), 2'147'483'647);
}

}  // namespace
