#pragma once
// AdsNetworkOff: a slot whose network is switched off. Every load reports
// AD_LOAD_FAIL at once, readiness checks answer false, interstitial and
// rewarded shows return false without a report, banner shows report
// AD_LOAD_FAIL. A rotation that names only such slots never shows an ad.

#include "sdk/ads/AdsBase.h"

namespace tolvo::sdk {

class AdsNetworkOff : public AdsBase {
    ENG_COMPONENT(AdsNetworkOff)

  public:
    std::string getname() const override { return "off"; }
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
    bool showFull(AdCallBack) override { return false; }
    void tryloadGift() override;
    void loadGift(AdCallBack cb) override;
    bool showGift(AdCallBack) override { return false; }
    void InitAds() override {}
    bool getFullLoaded() const override { return false; }
    bool getGiftLoaded() const override { return false; }
};

}  // namespace tolvo::sdk
