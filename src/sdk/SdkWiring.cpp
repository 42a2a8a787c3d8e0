#include "sdk/SdkWiring.h"

#include "platform/core/Log.h"
#include "sdk/ads/AdsAnalyticsSink.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/ObjectAdsCf.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/remote/AnaLyticHelper.h"
#include "sdk/remote/CloudHelper.h"

namespace tolvo::sdk {

void WireServiceLayer() {
    SdkHooks::onRegionTable = [](const nlohmann::ordered_json& table) -> std::string {
        AdsHelper* ads = AdsHelper::Instance();
        if (!ads) {
            return "no AdsHelper in the scene";
        }
        auto& regions = ads->adsConfigAllRegion();
        regions.clear();
        std::string error;
        return ObjectAdsCf::parseRegionTable(table, regions, &error) ? std::string() : error;
    };
    SdkHooks::configWithRegion = [] {
        if (AdsHelper* ads = AdsHelper::Instance()) {
            ads->configWithRegion();
        }
    };
    AdsAnalyticsSink& sink = AdsAnalyticsSink::Instance();
    sink.logEvent = [](const std::string& title) { CloudHelper::logEvent(title); };
    sink.attributionFullShown = [] {
        AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kInterstitial));
    };
    sink.attributionGiftShown = [] {
        AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kRewarded));
    };
}

}  // namespace tolvo::sdk
