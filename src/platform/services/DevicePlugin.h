#pragma once
// The device plugin: country code, advertising identifier, vibration, links,
// sharing and reachability. Answers to the two Request calls arrive later on a
// worker thread, through the callback (the IFGetCountry shape).

#include <functional>
#include <string>

namespace eng {

class DevicePlugin {
  public:
    virtual ~DevicePlugin() = default;
    virtual void RequestCountryCode(std::function<void(const std::string&)> answer) = 0;
    virtual void RequestAdsIdentify(std::function<void(const std::string&)> answer) = 0;
    virtual std::string DeviceId() const = 0;
    // amplitude 1..255 or -1 for the device default; duration in ms.
    virtual void Vibrate(int amplitude, int durationMs) = 0;
    // Opens http, https or the store's own scheme; anything else is refused (false).
    virtual bool OpenUrl(const std::string& url) = 0;
    // Shares text (desktop: copies it to the clipboard).
    virtual bool Share(const std::string& subject, const std::string& body) = 0;
    virtual bool IsNetworkReachable() const = 0;
};

}  // namespace eng
