#pragma once
// The device plugin on the desktop.
//
// - Country: the setting `country`, else the territory of the locale
//   (LC_ALL, then LC_MESSAGES, then LANG: "fr_FR.UTF-8" -> "fr"); a locale
//   without a territory ("C", "POSIX", "en", unset) gives "default".
// - Advertising identifier: a random UUID generated once, kept in
//   <data>/ads_identify. A player who limits ad tracking may write the
//   all-zero UUID there; it is kept and answered as it is.
// - Both Request answers come from the plugin's worker thread after the
//   setting `device_answer_delay_ms` (default 50), like the phone plugin.
// - DeviceId: 32 hex digits generated once, kept in <data>/device_id.
// - Vibrate: SDL haptics (initialised on first use) when a device has them;
//   every request is also recorded in vibrations().
// - OpenUrl: http, https and the store's scheme (setting `store_scheme`,
//   default "market") only; anything else is refused and logged. Headless
//   runs record accepted links in openedUrls() instead of opening them.
// - Share: copies "subject\nbody" (or the body alone) to the clipboard when a
//   window exists; headless runs record it in shared().
// - IsNetworkReachable: true unless the setting `offline` is true.
// Everything but the Request answers runs on the main thread.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/services/DevicePlugin.h"
#include "platform/services/TaskThread.h"
#include "platform/storage/DataFiles.h"

namespace eng {

struct VibrationRequest {
    int amplitude = -1;
    int durationMs = 0;
    bool played = false;  // true when a haptic device played it
};

class DesktopDevicePlugin : public DevicePlugin {
  public:
    // `headless`: never touch SDL (no window, no haptics, no browser).
    explicit DesktopDevicePlugin(bool headless);
    DesktopDevicePlugin(bool headless, DataFiles files);
    ~DesktopDevicePlugin() override;

    void RequestCountryCode(std::function<void(const std::string&)> answer) override;
    void RequestAdsIdentify(std::function<void(const std::string&)> answer) override;
    std::string DeviceId() const override { return deviceId_; }
    void Vibrate(int amplitude, int durationMs) override;
    bool OpenUrl(const std::string& url) override;
    bool Share(const std::string& subject, const std::string& body) override;
    bool IsNetworkReachable() const override;

    // The country a locale name gives ("fr_FR.UTF-8" -> "fr", "C" -> "default").
    static std::string CountryFromLocale(const std::string& locale);
    // The country from the setting or the environment, as answered.
    static std::string CurrentCountry();
    // Whether OpenUrl lets `url` through with `storeScheme` allowed.
    static bool IsAllowedUrl(const std::string& url, const std::string& storeScheme);

    const std::vector<VibrationRequest>& vibrations() const { return vibrations_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    const std::vector<std::string>& shared() const { return shared_; }

  private:
    bool PlayHaptic(int amplitude, int durationMs);

    bool headless_;
    DataFiles files_;
    std::string deviceId_;
    std::vector<VibrationRequest> vibrations_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> shared_;
    bool hapticTried_ = false;
    void* haptic_ = nullptr;  // SDL_Haptic
    bool hapticSubsystem_ = false;
    // Last member: its thread stops before the rest goes.
    std::unique_ptr<TaskThread> worker_;
};

}  // namespace eng
