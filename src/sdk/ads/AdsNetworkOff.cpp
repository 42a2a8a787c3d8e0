/*
 * Answers load and banner-show requests with an immediate failure instead of contacting a network.
 * Each load method stores the callback in its field and then calls its try-load counterpart, which
 * reports AD_LOAD_FAIL from that field. Banner and native shows go through the same load path and
 * return false.
 */
#include "sdk/ads/AdsNetworkOff.h"

#include "platform/prefab/ComponentRegistry.h"
#include "sdk/ads/AdsHelper.h"

namespace tolvo::sdk {

void AdsNetworkOff::tryLoadBanner(int /*type*/) {
    ReportAndClear(cbBanner, AD_LOAD_FAIL);
}

void AdsNetworkOff::loadBanner(int type, AdCallBack cb) {
    cbBanner = std::move(cb);
    // The callback must be stored first, because the try-load call reports from `cbBanner`, not
    // from an argument.
    tryLoadBanner(type);
}

bool AdsNetworkOff::showBanner(int type, int /*pos*/, AdCallBack cb) {
    // Set before the load, so the flag is already true while the failure is being reported;
    // hideBanner() clears it again.
    dicBanner[type].isBNShow = true;
    loadBanner(type, std::move(cb));
    return false;
}

bool AdsNetworkOff::showBanner(int type, const eng::ScreenRect& /*rect*/, AdCallBack cb) {
    dicBanner[type].isBNShow = true;
    loadBanner(type, std::move(cb));
    return false;
}

void AdsNetworkOff::hideBanner(int type) {
    dicBanner[type].isBNShow = false;
}

void AdsNetworkOff::destroyBanner(int type) {
    dicBanner[type].isBNloaded = false;
}

void AdsNetworkOff::tryLoadNative() {
    ReportAndClear(cbNative, AD_LOAD_FAIL);
}

void AdsNetworkOff::loadNative(AdCallBack cb) {
    cbNative = std::move(cb);
    tryLoadNative();
}

bool AdsNetworkOff::showNative(const eng::ScreenRect& /*rect*/, AdCallBack cb) {
    loadNative(std::move(cb));
    return false;
}

void AdsNetworkOff::tryLoadFull(bool /*isSplash*/) {
    ReportAndClear(cbFullLoad, AD_LOAD_FAIL);
}

void AdsNetworkOff::loadFull(bool isSplash, AdCallBack cb) {
    cbFullLoad = std::move(cb);
    tryLoadFull(isSplash);
}

void AdsNetworkOff::tryloadGift() {
    ReportAndClear(cbGiftLoad, AD_LOAD_FAIL);
}

void AdsNetworkOff::loadGift(AdCallBack cb) {
    cbGiftLoad = std::move(cb);
    tryloadGift();
}

}  // namespace tolvo::sdk

ENG_REGISTER_COMPONENT(tolvo::sdk::AdsNetworkOff, advhelper, toTryLoad, adsType, android_app_id,
                       android_bn_id, android_native_id, android_splash_id, android_full_id,
                       android_gift_id)
