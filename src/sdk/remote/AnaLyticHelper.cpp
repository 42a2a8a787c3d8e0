/*
 * Builds and sends attribution events. AttributionLog checks the token, then the service, and only
 * then has PartnerParams read the counters, so the values are those at the moment of sending.
 * Token gives "" for a group without a setting, which IsValidToken refuses, so an unconfigured
 * event is dropped with a warning.
 */
#include "sdk/remote/AnaLyticHelper.h"

#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/SdkUtil.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "sdk/remote/CloudHelper.h"

namespace tolvo::sdk {

std::string AnaLyticHelper::Token(const std::string& group) {
    return eng::Settings::Current().GetString("attribution_token_" + group, "");
}

bool AnaLyticHelper::IsValidToken(const std::string& token) {
    // "abc123" passes; "ABC123" and "abc12" do not.
    if (token.size() != 6) {
        return false;
    }
    for (char c : token) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// The keys go out exactly as spelled here, so changing a spelling renames the parameter for
// whoever reads the events.
AnaLyticHelper::Params AnaLyticHelper::PartnerParams(const Params& dicparam) {
    using P = AnalyticCommonParam;
    // Taking an int makes each IntPref convert to its current value.
    auto s = [](int v) { return std::to_string(v); };
    Params params = {
        {"Count_level_lose", s(P::levelLose)},
        {"Count_battle_lose", s(P::battleLose)},
        {"Count_show_full", s(P::countShowAdsFull)},
        {"Count_show_gift", s(P::countShowAdsGift)},
        {"day_return", s(P::dayReturn())},
        {"Count_gift_get_money_endgame", s(P::countGiftGetMoneyEndgame)},
        {"Count_gift_get_key", s(P::countGiftGetMoreKey)},
        {"Count_gift_get_box", s(P::countGiftGetMoreBox)},
        {"Count_gift_get_money_in_skin", s(P::countGiftGetMoneyInSkin)},
        {"Count_gift_upgrade", s(P::countGiftUpgrade)},
        {"Spend_money_upgrade_atk", s(P::spendMoneyUpgradeAtk)},
        {"Spend_money_lv_money", s(P::spendMoneyUpgradeLvMoney)},
        {"Spend_money_upgrade_def", s(P::spendMoneyUpgradeDef)},
        {"Spend_money_buy_skin", s(P::spendMoneyBuySkin)},
        {"Total_spend_moeny", s(P::totalSpendMoney())},
        {"Total_eran_money", s(P::totalEarnMoney)},
        {"Current_level", s(PrefsUtil::Level)},
        {"Current_momey", s(PrefsUtil::CurrentCoinPlayer)},
        {"Atk_lv", s(PrefsUtil::ATKLevel)},
        {"Def_lv", s(PrefsUtil::DEFLevel)},
        {"Coin_havest_lv", s(PrefsUtil::CoinHavestLevel)},
        {"gcm_key", PrefsUtil::Instance().getString(CloudHelper::kGcmKey, "")},
    };
    // Appended, not merged: a caller's name that matches one above appears twice, with the
    // caller's pair last.
    params.insert(params.end(), dicparam.begin(), dicparam.end());
    return params;
}

void AnaLyticHelper::AttributionLog(const std::string& eventKey, const Params& dicparam) {
    if (!IsValidToken(eventKey)) {
        SdkUtil::logW("mysdk: attribution token '" + eventKey +
                      "' is not 6 lower-case letters or digits; event not sent (set "
                      "attribution_token_<event> in the settings)");
        return;
    }
    // The service is optional; without it the event is dropped, not queued for later.
    eng::Attribution* attribution = eng::Services::Current().attribution.get();
    if (!attribution) {
        SdkUtil::logd("mysdk: no attribution service; event " + eventKey + " not sent");
        return;
    }
    attribution->TrackEvent(eventKey, PartnerParams(dicparam));
}

}  // namespace tolvo::sdk
