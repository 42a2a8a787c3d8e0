/*
 * Guards each optional callback with an emptiness test, since calling an empty std::function
 * throws. One shared sink, created on first use, serves both the wiring and the callers.
 */
#include "sdk/ads/AdsAnalyticsSink.h"

#include "platform/core/Log.h"

namespace tolvo::sdk {

AdsAnalyticsSink& AdsAnalyticsSink::Instance() {
    static AdsAnalyticsSink sink;
    return sink;
}

void AdsAnalyticsSink::LogEvent(const std::string& title) const {
    eng::Log::Debug("ads helper event {}", title);
    if (logEvent) {
        logEvent(title);
    }
}

void AdsAnalyticsSink::FullShown() const {
    if (attributionFullShown) {
        attributionFullShown();
    }
}

void AdsAnalyticsSink::GiftShown() const {
    if (attributionGiftShown) {
        attributionGiftShown();
    }
}

}  // namespace tolvo::sdk
