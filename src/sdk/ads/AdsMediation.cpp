/*
 * Serves as a network adapter on top of the engine's single ad mediation service. Calls go
 * straight to the service, while its events come back through a shared Bridge that queues them to
 * the main thread, where they update the load flags and report to the stored callbacks. The
 * service is set up once, on first use, and when there is none, load requests report failure.
 * Banner and interstitial loads retry up to toTryLoad times; a rewarded load only waits for the
 * service to have a video. A reward is noted when its event arrives and reported when the video
 * closes.
 */
#include "sdk/ads/AdsMediation.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/services/Services.h"
#include "sdk/ads/AdsHelper.h"

namespace tolvo::sdk {

// Shared with the service's event handlers. `queue` outlives the service (the
// engine drops its systems before its queue); `owner` is read and cleared on
// the main thread only.
struct AdsMediation::Bridge {
    eng::MainThreadQueue* queue = nullptr;
    AdsMediation* owner = nullptr;

    // Wraps a handler in two steps: the service's call only enqueues, and the queued part runs the
    // handler if the adapter still exists. The owner test sits in the inner step because the
    // adapter may be destroyed between the two. Each closure holds its own shared_ptr, so the
    // Bridge outlives the adapter for as long as events can still reach it.
    template <class F>
    static std::function<void()> Post(const std::shared_ptr<Bridge>& bridge, F handler) {
        return [bridge, handler] {
            bridge->queue->Enqueue([bridge, handler] {
                if (bridge->owner) {
                    handler(*bridge->owner);
                }
            });
        };
    }
};

// A copy must not share the Bridge: destroying the copy would clear `owner` and silence the
// original's events. It starts without a service and does its own set-up on first use.
AdsMediation::AdsMediation(const AdsMediation& other) : AdsBase(other) {
    bridge_ = nullptr;
    service_ = nullptr;
    setUpTried_ = false;
}

void AdsMediation::Start() {
    service();
}

// Events already queued or still to come find a null owner and are dropped instead of reaching a
// destroyed adapter.
void AdsMediation::OnDestroy() {
    if (bridge_) {
        bridge_->owner = nullptr;
    }
}

void AdsMediation::OnApplicationPause(bool paused) {
    if (eng::AdMediation* ads = service()) {
        ads->SetPaused(paused);
    }
}

// Sets up on the first call, whichever method makes it. Null means that no service exists, so
// callers test the result each time.
eng::AdMediation* AdsMediation::service() {
    if (!setUpTried_) {
        setUp();
    }
    return service_;
}

void AdsMediation::setUp() {
    // Set before the attempt, so a missing service is looked up and logged once, not on every
    // call.
    setUpTried_ = true;
    eng::AdMediation* ads = eng::Services::Current().ads.get();
    if (!ads) {
        eng::Log::Warn(
            "ads helper no ad mediation service here; the mediation slot answers as unavailable");
        return;
    }
    const eng::Settings& settings = eng::Engine::Current().settings();
    eng::AdUnits units;
    units.rewarded = settings.GetString("ads_unit_rewarded", giftId);
    units.interstitial = settings.GetString("ads_unit_interstitial", fullId);
    units.banner = settings.GetString("ads_unit_banner", bannerId);
    const std::string appKey = settings.GetString("ads_app_key", appId);
    // The Bridge must be complete before makeEvents, whose handlers each copy this pointer.
    bridge_ = std::make_shared<Bridge>();
    bridge_->queue = &eng::Engine::Current().mainQueue();
    bridge_->owner = this;
    service_ = ads;
    ads->Init(appKey, units, makeEvents());
}

eng::AdMediationEvents AdsMediation::makeEvents() {
    using Self = AdsMediation;
    const auto& b = bridge_;
    eng::AdMediationEvents ev;
    ev.bannerLoaded = Bridge::Post(b, [](Self& s) { s.onBannerLoaded(); });
    // The service passes an error text that the handlers don't need, so a small lambda drops it
    // and calls the posted handler.
    auto bannerFailed = Bridge::Post(b, [](Self& s) { s.onBannerLoadFailed(); });
    ev.bannerLoadFailed = [bannerFailed](const std::string&) { bannerFailed(); };
    ev.interstitialReady = Bridge::Post(b, [](Self& s) { s.onFullReady(); });
    auto fullFailed = Bridge::Post(b, [](Self& s) { s.onFullLoadFailed(); });
    ev.interstitialLoadFailed = [fullFailed](const std::string&) { fullFailed(); };
    // AD_SHOW is reported from the opened event below, so this one has nothing to do.
    ev.interstitialShown = [] {};
    auto fullShowFailed = Bridge::Post(b, [](Self& s) { s.onFullShowFailed(); });
    ev.interstitialShowFailed = [fullShowFailed](const std::string&) { fullShowFailed(); };
    ev.interstitialClicked = [] {};
    ev.interstitialOpened = Bridge::Post(b, [](Self& s) { s.onFullOpened(); });
    ev.interstitialClosed = Bridge::Post(b, [](Self& s) { s.onFullClosed(); });
    // The flag is known only when the event fires, so the posted handler is built then and called
    // at once to enqueue it.
    ev.rewardedAvailabilityChanged = [b](bool available) {
        Bridge::Post(b, [available](Self& s) { s.onRewardedAvailability(available); })();
    };
    ev.rewardedStarted = [] {};
    ev.rewardedEnded = Bridge::Post(b, [](Self& s) { s.onRewardEarned(); });
    ev.rewarded = Bridge::Post(b, [](Self& s) { s.onRewardEarned(); });
    auto giftShowFailed = Bridge::Post(b, [](Self& s) { s.onRewardedShowFailed(); });
    ev.rewardedShowFailed = [giftShowFailed](const std::string&) { giftShowFailed(); };
    ev.rewardedOpened = [] {};
    ev.rewardedClosed = Bridge::Post(b, [](Self& s) { s.onRewardedClosed(); });
    return ev;
}

// --- banner (every banner type uses record 0) ---

void AdsMediation::loadBanner(int /*type*/, AdCallBack cb) {
    cbBanner = std::move(cb);
    if (banner0().isBNLoading) {
        return;
    }
    BNTryLoad = 0;
    tryLoadBanner(0);
}

// Makes one request or gives up. With toTryLoad = 3, requests go out at counts 0, 1 and 2; the
// third failure raises the count to 3 and AD_LOAD_FAIL is reported. Callers waiting on the
// callback hear nothing about the failures in between.
void AdsMediation::tryLoadBanner(int /*type*/) {
    BannerType& rec = banner0();
    eng::AdMediation* ads = service();
    if (!ads || BNTryLoad >= toTryLoad) {
        rec.isBNLoading = false;
        ReportAndClear(cbBanner, AD_LOAD_FAIL);
        return;
    }
    rec.isBNLoading = true;
    rec.isBNloaded = false;
    ads->LoadBanner(rec.posBanner == 0 ? eng::BannerPosition::Top : eng::BannerPosition::Bottom);
}

void AdsMediation::onBannerLoaded() {
    BannerType& rec = banner0();
    rec.isBNloaded = true;
    rec.isBNHasLoaded = true;
    rec.isBNLoading = false;
    BNTryLoad = 0;
    if (eng::AdMediation* ads = service()) {
        // isBNShow holds the latest wish, so a banner hidden while it was loading stays hidden
        // when it arrives.
        if (rec.isBNShow) {
            ads->DisplayBanner();
        } else {
            ads->HideBanner();
        }
    }
    rec.isBNHide = !rec.isBNShow;
    ReportAndClear(cbBanner, AD_LOAD_OK);
}

void AdsMediation::onBannerLoadFailed() {
    BannerType& rec = banner0();
    rec.isBNLoading = false;
    rec.isBNloaded = false;
    ++BNTryLoad;
    tryLoadBanner(0);
}

// True means a loaded banner was displayed at once, and `cb` is then not called. Otherwise the
// wish and position are stored, a load is requested, and onBannerLoaded displays the banner later.
bool AdsMediation::showBanner(int /*type*/, int pos, AdCallBack cb) {
    BannerType& rec = banner0();
    rec.isBNShow = true;
    if (rec.isBNloaded) {
        if (eng::AdMediation* ads = service()) {
            ads->DisplayBanner();
            rec.isBNHide = false;
            return true;
        }
    }
    rec.posBanner = pos;
    loadBanner(0, std::move(cb));
    return false;
}

bool AdsMediation::showBanner(int /*type*/, const eng::ScreenRect& /*rect*/, AdCallBack cb) {
    ReportAndClear(cb, AD_LOAD_FAIL);
    return false;
}

void AdsMediation::hideBanner(int /*type*/) {
    BannerType& rec = banner0();
    rec.isBNShow = false;
    rec.isBNHide = true;
    if (eng::AdMediation* ads = service()) {
        ads->HideBanner();
    }
}

void AdsMediation::destroyBanner(int /*type*/) {
    // Dropping the loaded mark makes the next showBanner request a new banner instead of
    // displaying this one.
    banner0().isBNloaded = false;
}

// --- native (not offered) ---

void AdsMediation::tryLoadNative() {
    ReportAndClear(cbNative, AD_LOAD_FAIL);
}

void AdsMediation::loadNative(AdCallBack cb) {
    ReportAndClear(cb, AD_LOAD_FAIL);
}

bool AdsMediation::showNative(const eng::ScreenRect& /*rect*/, AdCallBack cb) {
    ReportAndClear(cb, AD_LOAD_FAIL);
    return false;
}

// --- interstitial ---

void AdsMediation::loadFull(bool splash, AdCallBack cb) {
    // A running load reports to the newest callback; a loaded ad reports nothing.
    cbFullLoad = std::move(cb);
    if (isFullLoading || isFullLoaded) {
        return;
    }
    // Kept so that a retry after a failure passes on the same value.
    isSplash = splash;
    FullTryLoad = 0;
    tryLoadFull(splash);
}

void AdsMediation::tryLoadFull(bool /*isSplash*/) {
    eng::AdMediation* ads = service();
    if (!ads || FullTryLoad >= toTryLoad) {
        isFullLoading = false;
        ReportAndClear(cbFullLoad, AD_LOAD_FAIL);
        return;
    }
    isFullLoading = true;
    ads->LoadInterstitial();
}

void AdsMediation::onFullReady() {
    FullTryLoad = 0;
    isFullLoading = false;
    isFullLoaded = true;
    ReportAndClear(cbFullLoad, AD_LOAD_OK);
}

void AdsMediation::onFullLoadFailed() {
    isFullLoading = false;
    isFullLoaded = false;
    ++FullTryLoad;
    tryLoadFull(isSplash);
}

// True means the show was requested; AD_SHOW follows with the opened event. The previous show
// callback is dropped even when the request is refused.
bool AdsMediation::showFull(AdCallBack cb) {
    cbFullShow = nullptr;
    eng::AdMediation* ads = service();
    if (!ads || !isFullLoaded) {
        return false;
    }
    // One load pays for one show, so the mark goes before the request and the next show needs a
    // new load.
    isFullLoaded = false;
    FullTryLoad = 0;
    cbFullShow = std::move(cb);
    ads->ShowInterstitial();
    return true;
}

void AdsMediation::onFullOpened() {
    // The callback is kept here because AD_CLOSE still has to reach it.
    Report(cbFullShow, AD_SHOW);
}

void AdsMediation::onFullShowFailed() {
    isFullLoading = false;
    isFullLoaded = false;
    ReportAndClear(cbFullShow, AD_SHOW_FAIL);
    onFullClose();
}

void AdsMediation::onFullClosed() {
    isFullLoading = false;
    isFullLoaded = false;
    FullTryLoad = 0;
    ReportAndClear(cbFullShow, AD_CLOSE);
    onFullClose();
}

// --- rewarded ---

bool AdsMediation::rewardedAvailable() const {
    return service_ && service_->IsRewardedAvailable();
}

bool AdsMediation::getGiftLoaded() const {
    return isGiftLoaded || rewardedAvailable();
}

void AdsMediation::loadGift(AdCallBack cb) {
    cbGiftLoad = std::move(cb);
    if (isGiftLoading || isGiftLoaded) {
        return;
    }
    GiftTryLoad = 0;
    tryloadGift();
}

void AdsMediation::tryloadGift() {
    if (!service()) {
        ReportAndClear(cbGiftLoad, AD_LOAD_FAIL);
        return;
    }
    // Set before the routine starts, so a further loadGift only replaces the callback the running
    // wait will report to.
    isGiftLoading = true;
    StartRoutine(waitForRewarded());
}

// The service fetches videos by itself; a load only waits (at most 3 s) for one.
eng::Routine AdsMediation::waitForRewarded() {
    // Availability is tested before each pause, so a video that is already there is reported
    // without delay. One arriving after 1.2 s is noticed at the check after about 1.5 s.
    for (int i = 0; i < 6 && !rewardedAvailable(); ++i) {
        co_await eng::Seconds(0.5f);
    }
    isGiftLoading = false;
    if (cbGiftLoad) {
        isGiftLoaded = rewardedAvailable();
        ReportAndClear(cbGiftLoad, isGiftLoaded ? AD_LOAD_OK : AD_LOAD_FAIL);
    }
}

// Updates the flags only; a waiting load callback is answered by waitForRewarded at its next
// check.
void AdsMediation::onRewardedAvailability(bool available) {
    isGiftLoading = false;
    GiftTryLoad = 0;
    isGiftLoaded = available;
}

// Bound to both the ended and the rewarded event. Since it only sets a flag, getting both still
// yields a single AD_REWARD_OK at close.
void AdsMediation::onRewardEarned() {
    isRewardCom = true;
}

bool AdsMediation::showGift(AdCallBack cb) {
    if (!rewardedAvailable()) {
        return false;
    }
    isGiftLoaded = false;
    // A reward event left over from an earlier video must not pay this one.
    isRewardCom = false;
    cbGiftShow = std::move(cb);
    // service_ can't be null here, because rewardedAvailable has just tested it.
    service_->ShowRewarded();
    return true;
}

void AdsMediation::onRewardedShowFailed() {
    isGiftLoading = false;
    isGiftLoaded = false;
    // The member is emptied before reporting, so a callback that starts another video from inside
    // the report doesn't have its new callback wiped.
    AdCallBack cb = std::move(cbGiftShow);
    cbGiftShow = nullptr;
    Report(cb, AD_REWARD_FAIL);
    Report(cb, AD_SHOW_FAIL);
    onGiftClose();
}

void AdsMediation::onRewardedClosed() {
    isGiftLoading = false;
    isGiftLoaded = false;
    // The flag is read and reset before any report, since a callback may start the next video. The
    // reward result goes out ahead of AD_CLOSE, so the receiver knows the outcome by the time it
    // handles the close.
    const bool earned = isRewardCom;
    isRewardCom = false;
    GiftTryLoad = 0;
    AdCallBack cb = std::move(cbGiftShow);
    cbGiftShow = nullptr;
    Report(cb, earned ? AD_REWARD_OK : AD_REWARD_FAIL);
    Report(cb, AD_CLOSE);
    onGiftClose();
}

}  // namespace tolvo::sdk

ENG_REGISTER_COMPONENT(tolvo::sdk::AdsMediation, advhelper, toTryLoad, adsType, android_app_id,
                       android_bn_id, android_native_id, android_splash_id, android_full_id,
                       android_gift_id)
