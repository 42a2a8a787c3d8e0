#pragma once
// The device plugin's request object: created with a callback client, it asks
// for the country code or the advertising identifier; the answer arrives later
// on a plugin thread through the client's ongetCountry. The client is shared
// with the pending request, so it outlives a helper that goes away first.
// Requests are made on the main thread.

#include <memory>

#include "sdk/device/DeviceUtilClient.h"

namespace tolvo::plugin::Android {

class DeviceUtil {
  public:
    explicit DeviceUtil(std::shared_ptr<DeviceUtilClient> client) : client_(std::move(client)) {}

    // `cached` is the plugin's "use the last known answer" flag; always a fresh ask here.
    void getCountryCode(bool cached);
    void getAdsIdentify();

  private:
    std::shared_ptr<DeviceUtilClient> client_;
};

}  // namespace tolvo::plugin::Android
