/*
 * Answers the game's device requests with what a desktop offers: locale variables, small id files,
 * SDL haptics, the browser and the clipboard. The two Request methods post their answers to one
 * worker thread, while the other calls act at once on the calling thread. Vibrations, opened links
 * and shared texts are also appended to lists that can be read back, which is how a headless run
 * shows what was asked of it.
 */
#include "platform/services/DesktopDevicePlugin.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/NumberSettings.h"
#include "platform/core/Settings.h"
#include "platform/services/GeneratedIds.h"

namespace eng {
namespace {

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // bytes above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsAlpha(const std::string& s) {
    // The empty test is needed because all_of is true for an empty range.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

}  // namespace

DesktopDevicePlugin::DesktopDevicePlugin(bool headless)
    : DesktopDevicePlugin(headless, DataFiles::Current()) {}

DesktopDevicePlugin::DesktopDevicePlugin(bool headless, DataFiles files)
    : headless_(headless), files_(std::move(files)) {
    // Settled before the worker starts and not changed afterwards, so DeviceId can return the
    // member without a lock. The check wants 32 hex digits, which is 16 random bytes at two digits
    // each.
    deviceId_ = KeptId(
        files_, "device_id", [](const std::string& t) { return IsHex(t, 32); },
        [] { return RandomHex(16); });
    worker_ = std::make_unique<TaskThread>("device");
}

DesktopDevicePlugin::~DesktopDevicePlugin() {
    // The worker goes first so that no task outlives the plugin's teardown; then the device is
    // closed before the subsystem it belongs to.
    worker_.reset();
    if (haptic_) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    }
    if (hapticSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

// Cuts the codeset and modifier, then takes what follows the underscore: "pt_BR.UTF-8" becomes
// "pt_BR" and then "br". A territory that is not two letters, as in "es_419", gives "default".
std::string DesktopDevicePlugin::CountryFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    auto underscore = name.find('_');
    if (underscore == std::string::npos) {
        return "default";
    }
    std::string territory = name.substr(underscore + 1);
    if (territory.size() != 2 || !IsAlpha(territory)) {
        return "default";
    }
    return Lower(territory);
}

// The setting may be "default" itself, which skips the locale; "FR" gives "fr", while "fra" is
// logged and passed over. Only the first non-empty variable counts, so LC_ALL=C gives "default"
// even when LANG names a country.
std::string DesktopDevicePlugin::CurrentCountry() {
    std::string setting = Settings::Current().GetString("country");
    if (!setting.empty()) {
        std::string code = Lower(setting);
        if (code != "default" && (code.size() != 2 || !IsAlpha(code))) {
            Log::Warn("setting country='{}' is not a two-letter code; using the locale", setting);
        } else {
            return code;
        }
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            return CountryFromLocale(value);
        }
    }
    return "default";
}

void DesktopDevicePlugin::RequestCountryCode(std::function<void(const std::string&)> answer) {
    if (!answer) {
        return;
    }
    // Read here, on the main thread: the environment and settings are not the worker's.
    std::string country = CurrentCountry();
    worker_->Post([answer = std::move(answer), country] { answer(country); },
                  Settings::Current().GetInt(kDeviceAnswerDelayMs));
}

void DesktopDevicePlugin::RequestAdsIdentify(std::function<void(const std::string&)> answer) {
    if (!answer) {
        return;
    }
    // The id is looked up on the worker at each request, through a copy of files_, so the task
    // does not touch the plugin's members.
    worker_->Post([answer = std::move(answer),
                   files = files_] { answer(KeptId(files, "ads_identify", IsUuid, RandomUuid)); },
                  Settings::Current().GetInt(kDeviceAnswerDelayMs));
}

// An amplitude of -1 passes through and means medium strength; other values are forced into 1 to
// 255, so 0 becomes 1. A duration of 0 is recorded but not played.
void DesktopDevicePlugin::Vibrate(int amplitude, int durationMs) {
    if (amplitude != -1) {
        amplitude = std::clamp(amplitude, 1, 255);
    }
    durationMs = std::clamp(durationMs, 0, 5000);
    VibrationRequest request{amplitude, durationMs, false};
    if (!headless_ && durationMs > 0) {
        request.played = PlayHaptic(amplitude, durationMs);
    }
    vibrations_.push_back(request);
}

bool DesktopDevicePlugin::PlayHaptic(int amplitude, int durationMs) {
    if (!hapticTried_) {
        // Set before the attempt, so a machine without haptics is probed and logged once, and
        // later calls return false straight away.
        hapticTried_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::Info("device: no haptics here ({}); vibration is recorded only", SDL_GetError());
            return false;
        }
        hapticSubsystem_ = true;
        if (SDL_NumHaptics() > 0) {
            SDL_Haptic* h = SDL_HapticOpen(0);
            if (h && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
            } else if (h) {
                // A device that opens but cannot rumble is closed here, because haptic_ holds only
                // a device ready to play.
                SDL_HapticClose(h);
            }
        }
        if (!haptic_) {
            Log::Info("device: no rumble device; vibration is recorded only");
        }
    }
    if (!haptic_) {
        return false;
    }
    // Maps 1 to 255 onto SDL's 0 to 1 scale: 51 gives 0.2, 255 gives 1.0, and -1 gives 0.5.
    float strength = amplitude < 0 ? 0.5f : static_cast<float>(amplitude) / 255.0f;
    return SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength,
                                static_cast<Uint32>(durationMs)) == 0;
}

bool DesktopDevicePlugin::IsAllowedUrl(const std::string& url, const std::string& storeScheme) {
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) {
            return false;  // no spaces, control characters or NUL in a link we hand on
        }
    }
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "http" || scheme == "https") {
        return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    }
    return !storeScheme.empty() && scheme == Lower(storeScheme) && url.size() > colon + 1;
}

bool DesktopDevicePlugin::OpenUrl(const std::string& url) {
    std::string store = Settings::Current().GetString("store_scheme", "market");
    if (!IsAllowedUrl(url, store)) {
        Log::Warn("device: link '{}' refused: only http, https and {}: links are opened", url,
                  store);
        return false;
    }
    if (headless_) {
        openedUrls_.push_back(url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warn("device: the system could not open '{}': {}", url, SDL_GetError());
        return false;
    }
    openedUrls_.push_back(url);
    return true;
}

bool DesktopDevicePlugin::Share(const std::string& subject, const std::string& body) {
    std::string text = subject.empty() ? body : subject + "\n" + body;
    // SDL's clipboard belongs to the video subsystem, so without it the text is only recorded and
    // the call still succeeds.
    if (headless_ || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        shared_.push_back(text);
        return true;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warn("device: the text could not be copied to the clipboard: {}", SDL_GetError());
        return false;
    }
    shared_.push_back(text);
    return true;
}

// Reads the setting at each call and probes no network, so true does not prove a connection.
bool DesktopDevicePlugin::IsNetworkReachable() const {
    return !Settings::Current().GetBool("offline", false);
}

}  // namespace eng
