#pragma once
// Settings: hosts, URLs, tokens, keys and operator switches. They come from
// the JSON object in <data dir>/settings.json, overridden by --set key=value
// on the command line; code passes the default it uses when a key is absent.
// Values never live as literals in game code. Thread-safe.

#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Settings {
  public:
    // Reads `path`; a missing file is fine, a malformed one is logged and ignored.
    void LoadFile(const std::string& path);
    // "key=value"; false (and logged) when there is no '='.
    bool ApplyOverride(const std::string& assignment);
    void Set(const std::string& key, nlohmann::json value);

    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& key, int def) const;
    double GetDouble(const std::string& key, double def) const;
    bool GetBool(const std::string& key, bool def) const;

    static Settings& Current();
    // The instance Current() returns; nullptr restores the built-in empty one.
    static void SetCurrent(Settings* settings);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> values_;
};

}  // namespace eng
