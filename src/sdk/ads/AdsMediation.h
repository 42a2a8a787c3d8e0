#pragma once
// AdsMediation: the live slot (network key 3), driving the ad-mediation
// service (eng::Services::Current().ads) for interstitials, rewarded videos and
// banners. Native ads and custom-rectangle banners are not offered.
//
// Set-up happens on the first frame, or earlier at the first request: the
// service is initialised with the app key (setting "ads_app_key", else
// `appId`) and the ad units (settings "ads_unit_rewarded",
// "ads_unit_interstitial", "ads_unit_banner", else `giftId`, `fullId`,
// `bannerId`). Without a service every request fails at once, as for a
// switched-off slot.
//
// Threading: service events arrive on the service's thread. There they only
// enqueue onto the main-thread queue; flags, retries and reports all happen on
// the main thread, in the order the events came. Events that arrive after this
// component is gone are dropped.

#include <memory>

#include "platform/services/AdMediation.h"
#include "sdk/ads/AdsBase.h"

namespace tolvo::sdk {

class AdsMediation : public AdsBase {
    ENG_COMPONENT(AdsMediation)

  public:
    AdsMediation() = default;
    // A copy sets itself up again with its own service subscription.
    AdsMediation(const AdsMediation& other);

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    std::string getname() const override { return "mediation"; }
    void tryLoadBanner(int type) override;
    void loadBanner(int type, AdCallBack cb) override;
    bool showBanner(int type, int pos, AdCallBack cb) override;
    bool showBanner(int type, const eng::ScreenRect& rect, AdCallBack cb) override;
    void hideBanner(int type) override;
    void destroyBanner(int type) override;
    void tryLoadNative() override;
    void loadNative(AdCallBack cb) override;
    bool showNative(const eng::ScreenRect& rect, AdCallBack cb) override;
    void hideNative() override {}
    void tryLoadFull(bool isSplash) override;
    void loadFull(bool isSplash, AdCallBack cb) override;
    bool showFull(AdCallBack cb) override;
    void tryloadGift() override;
    void loadGift(AdCallBack cb) override;
    bool showGift(AdCallBack cb) override;
    void InitAds() override {}
    bool getGiftLoaded() const override;

    // True once the service was initialised.
    bool isSetUp() const { return service_ != nullptr; }

  private:
    struct Bridge;

    // The initialised service, setting it up on first use; null without one.
    eng::AdMediation* service();
    void setUp();
    eng::AdMediationEvents makeEvents();
    eng::Routine waitForRewarded();
    bool rewardedAvailable() const;

    void onBannerLoaded();
    void onBannerLoadFailed();
    void onFullReady();
    void onFullLoadFailed();
    void onFullOpened();
    void onFullShowFailed();
    void onFullClosed();
    void onRewardedAvailability(bool available);
    void onRewardEarned();
    void onRewardedShowFailed();
    void onRewardedClosed();

    std::shared_ptr<Bridge> bridge_;
    eng::AdMediation* service_ = nullptr;
    bool setUpTried_ = false;
};

}  // namespace tolvo::sdk
