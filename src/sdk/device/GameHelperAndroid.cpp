/*
 * Forwards each request to the device plugin of the current services, looking the plugin up anew
 * on every call and never owning it. Actions go through Device(), which logs a skipped request,
 * while the two queries look the plugin up directly and answer with a quiet default.
 */
#include "sdk/device/GameHelperAndroid.h"

#include "platform/services/Services.h"
#include "sdk/device/SdkUtil.h"

namespace tolvo::plugin::Android {
namespace {
// `what` names the action in the log line. The result may be null, so callers test it before use.
eng::DevicePlugin* Device(const char* what) {
    eng::DevicePlugin* device = eng::Services::Current().device.get();
    if (!device) {
        sdk::SdkUtil::logW(std::string("mysdk: no device plugin; ") + what + " skipped");
    }
    return device;
}
}  // namespace

void GameHelperAndroid::Vibrate(int amplitude, int length) {
    if (eng::DevicePlugin* device = Device("vibrate")) {
        device->Vibrate(amplitude, length);
    }
}

bool GameHelperAndroid::Share(const std::string& body, const std::vector<std::string>& filePaths,
                              const std::string& url, const std::string& subject,
                              const std::string& mimeType, bool chooser,
                              const std::string& chooserText) {
    eng::DevicePlugin* device = Device("share");
    if (!device) {
        return false;
    }
    std::string text = body;
    if (!url.empty()) {
        // The link goes on its own line below the body: "Hi" and "u" give "Hi\nu", while an empty
        // body gives just "u" with no leading line break.
        text += text.empty() ? url : "\n" + url;
    }
    sdk::SdkUtil::logd("mysdk: share mime=" + mimeType +
                       " files=" + std::to_string(filePaths.size()) +
                       (chooser ? " chooser=" + chooserText : ""));
    // Subject and text are all the plugin receives; the file count, MIME type and chooser text end
    // in the log line above.
    return device->Share(subject, text);
}

bool GameHelperAndroid::OpenUrl(const std::string& url) {
    eng::DevicePlugin* device = Device("open link");
    return device && device->OpenUrl(url);
}

bool GameHelperAndroid::IsNetworkReachable() {
    eng::DevicePlugin* device = eng::Services::Current().device.get();
    // Without a plugin nobody can tell; let the request itself fail if there is no network.
    return !device || device->IsNetworkReachable();
}

std::string GameHelperAndroid::DeviceId() {
    eng::DevicePlugin* device = eng::Services::Current().device.get();
    // Without a plugin the identifier is "", and GameHelper then keeps that as its deviceid.
    return device ? device->DeviceId() : std::string();
}

}  // namespace tolvo::plugin::Android
