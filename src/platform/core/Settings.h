#pragma once
// Settings: hosts, URLs, tokens, keys and operator switches. They come from
// the JSON object in <data dir>/settings.json, overridden by --set key=value
// on the command line; code passes the default it uses when a key is absent.
// Values never live as literals in game code. Thread-safe.
//
// A number setting is read through its declaration (IntSetting, DoubleSetting:
// key, default and range, declared once; the engine's are in NumberSettings.h).
// A value outside the range is clamped, a value that is not a number (a word, a
// boolean, NaN) gives the default, a fraction for a whole-number setting is
// rounded; each with one log line naming the setting.

#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

struct IntSetting {
    const char* key;
    int def;
    int min;
    int max;
};

struct DoubleSetting {
    const char* key;
    double def;
    double min;
    double max;
};

class Settings {
  public:
    // Reads `path`; a missing file is fine, a malformed one is logged and ignored.
    void LoadFile(const std::string& path);
    // "key=value"; false (and logged) when there is no '='.
    bool ApplyOverride(const std::string& assignment);
    void Set(const std::string& key, nlohmann::json value);

    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const IntSetting& setting) const;
    double GetDouble(const DoubleSetting& setting) const;
    bool GetBool(const std::string& key, bool def) const;

    static Settings& Current();
    // The instance Current() returns; nullptr restores the built-in empty one.
    static void SetCurrent(Settings* settings);

  private:
    // The value of a number setting within [min, max] (whole when `whole`), else `def`.
    double Number(const char* key, double def, double min, double max, bool whole) const;

    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> values_;
    mutable std::set<std::string> warned_;  // "key=value" already logged
};

}  // namespace eng
