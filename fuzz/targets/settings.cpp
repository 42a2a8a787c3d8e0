// The settings file of the data folder, and one command-line override
// ("key=value"), read back through every getter.

#include "platform/core/Settings.h"

#include <climits>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Json.h"

namespace {
void ReadBack(const eng::Settings& settings, const std::string& key) {
    settings.Has(key);
    settings.GetString(key, "");
    // The limits span the whole int range, so no value that fits an int is out of bounds. The
    // struct takes the key as a C string, which stays valid for the call.
    settings.GetInt({key.c_str(), 0, INT_MIN, INT_MAX});
    settings.GetDouble({key.c_str(), 0.0, -1e308, 1e308});
    settings.GetBool(key, false);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = fuzz::ScratchDir("settings") / "settings.json";
    std::string text = fuzz::Text(data, size);
    fuzz::WriteFile(file, text);

    eng::Settings settings;
    settings.LoadFile(file.string());
    // Parsed a second time just to learn the key names. A document that is not an object has none,
    // so the loop is skipped.
    nlohmann::json doc = eng::ParseJson(text);
    if (doc.is_object()) {
        int n = 0;
        for (const auto& [key, value] : doc.items()) {
            ReadBack(settings, key);
            if (++n == 64) {
                break;
            }
        }
    }
    for (const char* key : {"remote_config_url", "http_timeout_seconds", "font"}) {
        ReadBack(settings, key);
    }
    if (settings.ApplyOverride(text)) {
        // Reads back the part before the first equals sign: "font=a=b" gives the key "font".
        ReadBack(settings, text.substr(0, text.find('=')));
    }
    return 0;
}
