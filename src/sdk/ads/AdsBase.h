#pragma once
// AdsBase: one ad network slot of the ads orchestrator. An adapter turns the
// orchestrator's requests into calls on its network and reports every outcome
// as an AD_State through the callback of the request, always on the main
// thread (network events from other threads are queued to the main thread
// first).
//
// At Awake an adapter resets its loading/loaded flags, takes the Android
// identifiers as the ones in force, creates banner records 0 and 1 and calls
// InitAds. When an ad closes it calls onFullClose / onGiftClose, which ask the
// orchestrator for the next preload when the orchestrator wants that.
//
// Report contract (what AdsHelper and the game rely on):
//   interstitial show: AD_SHOW, then AD_CLOSE; or AD_SHOW_FAIL
//   rewarded show:     AD_REWARD_OK or AD_REWARD_FAIL, then AD_CLOSE;
//                      or AD_REWARD_FAIL, then AD_SHOW_FAIL
//   loads:             AD_LOAD_OK or AD_LOAD_FAIL

#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "sdk/ads/AD_State.h"
#include "sdk/ads/BannerType.h"

namespace tolvo::sdk {

class AdsHelper;

class AdsBase : public eng::Component {
  public:
    eng::Ref<AdsHelper> advhelper;
    int toTryLoad = 2;  // load attempts per request
    int adsType = 0;    // the adapter's number in analytics event names

    std::string android_app_id, android_bn_id, android_native_id, android_splash_id,
        android_full_id, android_gift_id;
    std::string ios_app_id, ios_bn_id, ios_native_id, ios_splash_id, ios_full_id, ios_gift_id;
    // The identifiers in force (the Android ones).
    std::string appId, bannerId, nativeId, splashId, fullId, giftId;

    bool isuse = false;
    int BNTryLoad = 0, NTTryLoad = 0, FullTryLoad = 0, GiftTryLoad = 0;
    std::map<int, BannerType> dicBanner;
    AdCallBack cbBanner, cbNative, cbFullLoad, cbFullShow, cbGiftLoad, cbGiftShow;
    bool isNTLoading = false, isNTloaded = false;
    bool isFullLoading = false, isFullLoaded = false;
    bool isSplash = false;
    bool isGiftLoading = false, isGiftLoaded = false;
    bool isRewardCom = false;

    void Awake() override;

    virtual std::string getname() const = 0;
    virtual void tryLoadBanner(int type) = 0;
    virtual void loadBanner(int type, AdCallBack cb) = 0;
    // `pos`: 0 top edge, other bottom edge. True when the banner is on screen now.
    virtual bool showBanner(int type, int pos, AdCallBack cb) = 0;
    virtual bool showBanner(int type, const eng::ScreenRect& rect, AdCallBack cb) = 0;
    virtual void hideBanner(int type) = 0;
    virtual void destroyBanner(int type) = 0;
    virtual void tryLoadNative() = 0;
    virtual void loadNative(AdCallBack cb) = 0;
    virtual bool showNative(const eng::ScreenRect& rect, AdCallBack cb) = 0;
    virtual void hideNative() = 0;
    virtual void tryLoadFull(bool isSplash) = 0;
    virtual void loadFull(bool isSplash, AdCallBack cb) = 0;
    // True when an interstitial is being shown; reports follow on `cb`.
    virtual bool showFull(AdCallBack cb) = 0;
    virtual void tryloadGift() = 0;
    virtual void loadGift(AdCallBack cb) = 0;
    virtual bool showGift(AdCallBack cb) = 0;
    virtual void InitAds() = 0;
    virtual bool getFullLoaded() const { return isFullLoaded; }
    virtual bool getGiftLoaded() const { return isGiftLoaded; }

    // Called by adapters when their interstitial / rewarded video has closed.
    void onFullClose();
    void onGiftClose();

    BannerType& banner0() { return dicBanner[0]; }
};

}  // namespace tolvo::sdk
