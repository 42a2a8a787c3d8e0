/*
 * Forwards two questions to the device plugin and routes both answers into the same client method;
 * without a plugin the client is never called.
 */
#include "sdk/device/DeviceUtil.h"

#include "platform/services/Services.h"
#include "sdk/device/SdkUtil.h"

namespace tolvo::plugin::Android {

void DeviceUtil::getCountryCode(bool /*cached*/) {
    eng::DevicePlugin* device = eng::Services::Current().device.get();
    if (!device) {
        sdk::SdkUtil::logW("mysdk: no device plugin; country code not asked");
        return;
    }
    device->RequestCountryCode(
        [client = client_](const std::string& value) { client->ongetCountry(value); });
}

// The identifier also arrives in the CountryCode field, so a handler cannot tell from its argument
// which question was answered.
void DeviceUtil::getAdsIdentify() {
    eng::DevicePlugin* device = eng::Services::Current().device.get();
    if (!device) {
        sdk::SdkUtil::logW("mysdk: no device plugin; advertising identifier not asked");
        return;
    }
    device->RequestAdsIdentify(
        [client = client_](const std::string& value) { client->ongetCountry(value); });
}

}  // namespace tolvo::plugin::Android
