#pragma once
// AnaLyticHelper: attribution events. Each event is named by a 6-character
// token (lower-case letters and digits) configured per event group in the
// settings "attribution_token_<group>"; every event carries the player
// counters of AnalyticCommonParam and the saved progress as partner
// parameters, then the caller's own. Main thread only.
//
//   AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kUpgrade),
//                                  {{"upgrade", "atk"}});

#include <string>
#include <utility>
#include <vector>

namespace tolvo::sdk {

class AnaLyticHelper {
  public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    // Event groups; one token each.
    static constexpr const char* kUpgrade = "upgrade";  // upgrade bought or granted
    static constexpr const char* kLose = "lose";        // track death and lost battle
    static constexpr const char* kWin = "win";          // battle won
    static constexpr const char* kInterstitial = "interstitial";
    static constexpr const char* kRewarded = "rewarded";

    // The token of a group, "" when the setting is absent.
    static std::string Token(const std::string& group);
    static bool IsValidToken(const std::string& token);

    // Sends the event; an absent or malformed token or a missing attribution
    // service is logged and nothing is sent.
    static void AttributionLog(const std::string& eventKey, const Params& dicparam = {});

    // The partner parameters an event would carry, in order.
    static Params PartnerParams(const Params& dicparam);
};

}  // namespace tolvo::sdk
