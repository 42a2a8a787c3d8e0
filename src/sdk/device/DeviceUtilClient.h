#pragma once
// The game-side callback object of the device plugin (the IFGetCountry shape).
// The plugin calls ongetCountry on a thread of its own; the attached handler
// runs on that thread, so it may only set plain fields, log and post to
// MainThreadDispatcher. Attach the handler before the request is made and do
// not change it afterwards.

#include <functional>
#include <string>

namespace tolvo::plugin::Android {

struct GetCountryCodeArgs {
    // The plugin's answer: a country code or an advertising identifier.
    std::string CountryCode;
};

class DeviceUtilClient {
  public:
    std::function<void(const GetCountryCodeArgs&)> onGetCountryCode;

    // Called by the plugin; does nothing when no handler is attached.
    void ongetCountry(const std::string& value) const {
        if (onGetCountryCode) {
            onGetCountryCode(GetCountryCodeArgs{value});
        }
    }
};

}  // namespace tolvo::plugin::Android
