#pragma once
// The static bridge calls into the platform plugin. Main thread only. Each
// call is a logged no-op when the platform offers no device plugin.

#include <string>
#include <vector>

namespace tolvo::plugin::Android {

class GameHelperAndroid {
  public:
    // amplitude 1..255 or -1 for the device default; length in ms.
    static void Vibrate(int amplitude, int length);
    // The operating system's send action. `filePaths` are attached when the
    // platform can attach files; on desktop the text is shared alone.
    static bool Share(const std::string& body, const std::vector<std::string>& filePaths,
                      const std::string& url, const std::string& subject,
                      const std::string& mimeType, bool chooser, const std::string& chooserText);
    static bool OpenUrl(const std::string& url);
    static bool IsNetworkReachable();
    static std::string DeviceId();
    // Whether another app is installed; never known on this platform.
    static bool checkPackageAppIsPresent(const std::string& package) {
        (void)package;
        return false;
    }
};

}  // namespace tolvo::plugin::Android
