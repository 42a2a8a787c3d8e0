/*
 * Holds the one scene-wide record of device facts and passes player actions on to the static
 * bridge GameHelperAndroid. Awake has to run before Start: it loads what earlier runs saved, and
 * Start decides from those values which requests to send. An answer enters a static handler, which
 * copies the value into a closure; that closure later updates whatever Instance exists, saves the
 * key and sets off the work that depends on it. Store links are built from settings with built-in
 * fallbacks, and an action that fails ends in a warning, with nothing returned to the caller.
 */
#include "sdk/device/GameHelper.h"

#include "platform/core/Engine.h"
#include "platform/core/Settings.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/PrefsUtil.h"
#include "sdk/api/LogInstallApi.h"
#include "sdk/device/DeviceUtil.h"
#include "sdk/device/GameHelperAndroid.h"
#include "sdk/device/MainThreadDispatcher.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/device/SdkUtil.h"
#include "sdk/lang/MutilLanguage.h"

ENG_REGISTER_COMPONENT(tolvo::sdk::GameHelper)

namespace tolvo::sdk {

using plugin::Android::GameHelperAndroid;
using plugin::Android::GetCountryCodeArgs;

namespace {
// Package identifiers are letters, digits, '_' and '.', so one from outside
// cannot smuggle anything into a store link.
bool IsPackageName(const std::string& id) {
    if (id.empty() || id.size() > 255) {
        return false;
    }
    for (char c : id) {
        // Explicit ranges keep this to ASCII whatever the locale: "a.b_1" passes, while "a&x=1"
        // stops at the '&' and would otherwise have added a second parameter to the link.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The package is appended as it stands, so an identifier from outside has to pass IsPackageName
// first, as gotoStore does.
std::string StoreAppLink(const std::string& package) {
    return eng::Settings::Current().GetString("store_app_link", "market://details?id=") + package;
}
}  // namespace

std::string GameHelper::PackageId() {
    return eng::Settings::Current().GetString("package_id", "com.tolvo.siegerun");
}

std::string GameHelper::CleanAdsIdentify(const std::string& id) {
    // With a start position of 0, rfind can match at the front alone, which makes this a prefix
    // test: "00000000-0000-0000" becomes "", "10000000-0000" comes back unchanged.
    return id.rfind("00000000-0000", 0) == 0 ? std::string() : id;
}

void GameHelper::Awake() {
    // A duplicate takes its whole game object with it and returns before it touches the shared
    // pointer or loads anything.
    if (Instance && Instance != this) {
        eng::Destroy(&gameObject());
        return;
    }
    Instance = this;
    deviceid = GameHelperAndroid::DeviceId();
    countryId = PrefsUtil::Instance().getString(kCountryKey, "");
    // Filtering on load as well makes a saved identifier with the zero prefix read as unknown, so
    // Start asks for it again.
    AdsIdentify = CleanAdsIdentify(PrefsUtil::Instance().getString(kAdsIdentifyKey, ""));
    MutilLanguage::Instance().initRes();
}

void GameHelper::Start() {
    // A duplicate left Awake with its fields unloaded; without this test their emptiness would
    // look like missing data and send requests.
    if (Instance != this) {
        return;
    }
    if (countryId.empty() || countryId == "default") {
        getCountryCode();
    }
    if (AdsIdentify.size() < 2) {
        getAdsIdentify();
    }
    // Does not wait for the requests above. The identifier's handler calls check() again once its
    // answer is in, so one run can reach it twice.
    Myapi::LogInstallApi::Instance().check();
}

void GameHelper::OnDestroy() {
    // A removed duplicate gets here too and must not clear the pointer to the surviving helper.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameHelper::getCountryCode() {
    // The client is built on the first request and kept for later ones. Its callback is a static
    // function, so an answer that arrives after this component is destroyed does not use a dead
    // `this`.
    if (!countryClient_) {
        countryClient_ = std::make_shared<plugin::Android::DeviceUtilClient>();
        countryClient_->onGetCountryCode = &GameHelper::HandleGetCountryCode;
    }
    plugin::Android::DeviceUtil(countryClient_).getCountryCode(false);
}

void GameHelper::getAdsIdentify() {
    if (!adsClient_) {
        adsClient_ = std::make_shared<plugin::Android::DeviceUtilClient>();
        // The identifier comes back through the same callback as the country code, in the
        // CountryCode field. A separate client is what sends the two answers to different
        // handlers.
        adsClient_->onGetCountryCode = &GameHelper::HandleGetAdsIdentify;
    }
    plugin::Android::DeviceUtil(adsClient_).getAdsIdentify();
}

void GameHelper::HandleGetCountryCode(const GetCountryCodeArgs& args) {
    std::string code = SdkUtil::toLowerAscii(args.CountryCode);
    SdkUtil::logd("mysdk: countryId=" + code);
    // The field is set on the main thread too: a std::string written here
    // while the game reads it would be a data race.
    MainThreadDispatcher::Post([code] {
        if (Instance) {
            Instance->countryId = code;
        }
        PrefsUtil::Instance().setString(kCountryKey, code);
        // Runs after the field is set, because the hook picks its rules from GameHelper's country
        // code.
        if (SdkHooks::configWithRegion) {
            SdkHooks::configWithRegion();
        } else {
            SdkUtil::logW("mysdk: no ads layer hooked; region rules not chosen");
        }
    });
}

void GameHelper::HandleGetAdsIdentify(const GetCountryCodeArgs& args) {
    std::string id = CleanAdsIdentify(args.CountryCode);
    SdkUtil::logd("mysdk: AdsIdentify=" + args.CountryCode);
    MainThreadDispatcher::Post([id] {
        if (Instance) {
            Instance->AdsIdentify = id;
        }
        // A filtered identifier is saved as "", which is shorter than the two characters Start
        // requires, so the next run requests it again.
        PrefsUtil::Instance().setString(kAdsIdentifyKey, id);
        Myapi::LogInstallApi::Instance().check();
    });
}

void GameHelper::Vibrate(Type_vibreate type) {
    // 0 = on, 1 = off, absent = on (the settings screen writes it).
    if (PrefsUtil::Instance().getInt(kVibrateKey, 0) == 1) {
        return;
    }
    VibrationPattern p = PatternOf(type);
    GameHelperAndroid::Vibrate(p.amplitude, p.durationMs);
}

std::string GameHelper::getlinkStore() const {
    return StoreAppLink(PackageId());
}

std::string GameHelper::getlinkHttpStore() const {
    return eng::Settings::Current().GetString("store_web_link",
                                              "https://play.google.com/store/apps/details?id=") +
           PackageId();
}

void GameHelper::rate() {
    gotoStore(PackageId());
}

void GameHelper::gotoStore(const std::string& idapp) {
    if (!IsPackageName(idapp)) {
        SdkUtil::logW("mysdk: store page for '" + idapp + "' refused (not a package name)");
        return;
    }
    // False covers both a missing device plugin and a plugin that did not open the page.
    if (!GameHelperAndroid::OpenUrl(StoreAppLink(idapp))) {
        SdkUtil::logW("mysdk: store page did not open for " + idapp);
    }
}

void GameHelper::gotoLink(const std::string& url) {
    if (!GameHelperAndroid::OpenUrl(url)) {
        SdkUtil::logW("mysdk: link not opened: " + url);
    }
}

void GameHelper::Share(const std::string& body, const std::string& filePath, const std::string& url,
                       const std::string& subject, const std::string& mimeType, bool chooser,
                       const std::string& chooserText) {
    std::vector<std::string> files;
    // An empty path yields an empty list, not a list holding one empty name.
    if (!filePath.empty()) {
        files.push_back(filePath);
    }
    ShareMultiple(body, files, url, subject, mimeType, chooser, chooserText);
}

void GameHelper::ShareMultiple(const std::string& body, const std::vector<std::string>& filePaths,
                               const std::string& url, const std::string& subject,
                               const std::string& mimeType, bool chooser,
                               const std::string& chooserText) {
    if (!GameHelperAndroid::Share(body, filePaths, url, subject, mimeType, chooser, chooserText)) {
        SdkUtil::logW("mysdk: share failed");
    }
}

void GameHelper::pushLocalNotify(const NotifyObject& notify) {
    SdkUtil::logd("mysdk: local notification not supported here: " + notify.title);
}

}  // namespace tolvo::sdk
