#pragma once
// Where the ads layer sends its analytics: the analytics relay wires these to
// its event and attribution calls. Unwired members are skipped, except that
// events are still written to the debug log. Main thread only.

#include <functional>
#include <string>

namespace tolvo::sdk {

struct AdsAnalyticsSink {
    // An event without parameters ("show_ads_full_call", "show_ads_full_3",
    // "show_ads_reward_call", "show_ads_reward_3", "SR_015", a reward button's event).
    std::function<void(const std::string& title)> logEvent;
    // The attribution event configured for a shown interstitial.
    std::function<void()> attributionFullShown;
    // The attribution event configured for a shown rewarded video.
    std::function<void()> attributionGiftShown;

    static AdsAnalyticsSink& Instance();

    void LogEvent(const std::string& title) const;
    void FullShown() const;
    void GiftShown() const;
};

}  // namespace tolvo::sdk
