/*
 * Gives ad adapters their common start-up and their follow-up when an ad closes, where the
 * helper's flags decide whether the next load starts.
 */
#include "sdk/ads/AdsBase.h"

#include "sdk/ads/AdsHelper.h"

namespace tolvo::sdk {

void AdsBase::Awake() {
    isFullLoading = false;
    isFullLoaded = false;
    isGiftLoading = false;
    isGiftLoaded = false;
    appId = android_app_id;
    bannerId = android_bn_id;
    nativeId = android_native_id;
    splashId = android_splash_id;
    fullId = android_full_id;
    giftId = android_gift_id;
    dicBanner[0] = BannerType{};
    dicBanner[1] = BannerType{};
    // Comes last, so the adapter's own set-up finds the identifiers chosen and the flags cleared.
    InitAds();
}

namespace {
AdsHelper* HelperOf(const AdsBase& ads) {
    // An explicitly assigned helper wins over the global one; with neither, callers do nothing.
    if (AdsHelper* helper = ads.advhelper.get()) {
        return helper;
    }
    return AdsHelper::Instance();
}
}  // namespace

void AdsBase::onFullClose() {
    AdsHelper* helper = HelperOf(*this);
    if (helper && helper->isFullLoadWhenClose) {
        // The second false skips the check on how many levels must pass between ads.
        helper->loadFull4ThisTurn(false, 100, false, nullptr);
    }
}

void AdsBase::onGiftClose() {
    AdsHelper* helper = HelperOf(*this);
    if (helper && helper->isGiftLoadWhenClose) {
        helper->loadGift4ThisTurn(nullptr);
    }
}

}  // namespace tolvo::sdk
