#pragma once
// GameHelper: the device facts and actions the game needs — country code,
// advertising identifier, vibration, store pages, links and sharing.
//
// At creation it loads the stored country code and advertising identifier and
// the language table; on its first frame it asks the device plugin for what
// is missing and starts the install report. Plugin answers arrive on a plugin
// thread: there they are only logged, and the rest (fields, saved keys, the
// ads rules, the install report) runs on the main thread through
// MainThreadDispatcher. Everything else is main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "sdk/device/DeviceUtilClient.h"
#include "sdk/device/Type_vibreate.h"

namespace tolvo::sdk {

// A local notification; nothing on this platform shows one.
struct NotifyObject {
    std::string title;
    std::string body;
    int64_t timeMs = 0;  // when to show it, ms since 1970 UTC
};

class GameHelper : public eng::Component {
    ENG_COMPONENT(GameHelper)

  public:
    static constexpr const char* kCountryKey = "mem_countryId";
    static constexpr const char* kAdsIdentifyKey = "key_ads_identify";
    static constexpr const char* kVibrateKey = "key_config_vibrate";

    // The first GameHelper of the scene; null before creation and after destruction.
    static inline GameHelper* Instance = nullptr;

    std::string deviceid;
    std::string countryId;    // lower case; "" or "default" until the plugin answers
    std::string AdsIdentify;  // "" until known (an all-zero identifier counts as unknown)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Plays the pattern of `type` unless vibration is switched off in the settings.
    void Vibrate(Type_vibreate type);

    void rate();
    void gotoStore(const std::string& idapp);
    std::string getlinkStore() const;
    std::string getlinkHttpStore() const;
    void gotoLink(const std::string& url);

    void getCountryCode();
    void getAdsIdentify();

    void Share(const std::string& body, const std::string& filePath = "",
               const std::string& url = "", const std::string& subject = "",
               const std::string& mimeType = "text/html", bool chooser = false,
               const std::string& chooserText = "Select sharing app");
    void ShareMultiple(const std::string& body, const std::vector<std::string>& filePaths,
                       const std::string& url = "", const std::string& subject = "",
                       const std::string& mimeType = "text/html", bool chooser = false,
                       const std::string& chooserText = "Select sharing app");
    void pushLocalNotify(const NotifyObject& notify);

    // Plugin answers; run on the plugin's thread.
    static void HandleGetCountryCode(const plugin::Android::GetCountryCodeArgs& args);
    static void HandleGetAdsIdentify(const plugin::Android::GetCountryCodeArgs& args);

    // "" for the all-zero identifier of a device that limits ad tracking.
    static std::string CleanAdsIdentify(const std::string& id);
    // The app's package identifier (setting "package_id").
    static std::string PackageId();

  private:
    std::shared_ptr<plugin::Android::DeviceUtilClient> countryClient_;
    std::shared_ptr<plugin::Android::DeviceUtilClient> adsClient_;
};

}  // namespace tolvo::sdk
