/*
 * Fills the hook and sink callbacks that let separately built parts of the service layer call each
 * other. Nothing is called while wiring; each lambda looks up what it needs when it runs, so the
 * scene need not exist yet. Running it again replaces the callbacks and adds no duplicates.
 */
#include "sdk/SdkWiring.h"

#include "platform/core/Log.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "sdk/ads/AdsAnalyticsSink.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/ObjectAdsCf.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/remote/AnaLyticHelper.h"
#include "sdk/remote/CloudHelper.h"

namespace tolvo::sdk {

void WireServiceLayer() {
    // The returned string is the error message; an empty one reports success.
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
        // Without a helper in the scene the request is dropped.
        if (AdsHelper* ads = AdsHelper::Instance()) {
            ads->configWithRegion();
        }
    };
    // The two size arguments are ignored; the whole frame is returned.
    SdkHooks::readFrame = [](int, int) { return eng::ScreenCapture::ReadFrame(); };
    SdkHooks::setLabelText = [](eng::GameObject& label, const std::string& text) {
        if (auto* t = label.GetComponent<eng::Text>()) {
            t->text = text;
        } else {
            eng::Log::Warn("mysdk: '{}' has no Text to show a translation on", label.name);
        }
    };
    SdkHooks::setImageSprite = [](eng::GameObject& target, std::shared_ptr<eng::Sprite> sprite) {
        if (auto* img = target.GetComponent<eng::UiImage>()) {
            if (sprite) {
                // Changes the shared sprite itself, so other holders of it see the new pivot too.
                // A null sprite skips this and clears the image.
                sprite->pivot =
                    eng::Vec2(0.0f, 0.0f);  // downloaded pictures hang from the lower left
            }
            img->sprite = std::move(sprite);
        } else {
            eng::Log::Warn("mysdk: '{}' has no UiImage to show a download on", target.name);
        }
    };
    AdsAnalyticsSink& sink = AdsAnalyticsSink::Instance();
    sink.logEvent = [](const std::string& title) { CloudHelper::logEvent(title); };
    sink.attributionFullShown = [] {
        // The token is looked up when the ad is shown, so it reflects the configuration of that
        // moment.
        AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kInterstitial));
    };
    sink.attributionGiftShown = [] {
        AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kRewarded));
    };
}

}  // namespace tolvo::sdk
