#pragma once
// PreferenceService: the saved key-value store of the game (integers, floats
// and strings), reached with eng::Prefs().
//
// The engine holds one. Unless the app or a test installs its own with
// Engine::SetPreferences, the first use opens the default that the storage
// layer registers: a PrefStore at <dataDir>/prefs.db (in memory without a data
// folder). Every Set is kept at once as the implementation promises (the
// PrefStore writes it through). A key holds one type: reading it as another
// type, or a missing key, yields the default. Main thread, unless an
// implementation says more.

#include <string>

namespace eng {

class PreferenceService {
  public:
    virtual ~PreferenceService() = default;

    virtual int GetInt(const std::string& key, int def) const = 0;
    virtual float GetFloat(const std::string& key, float def) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& def) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // False while values live only in memory and would not survive a restart.
    virtual bool persistent() const = 0;
};

// The current engine's preferences.
PreferenceService& Prefs();

}  // namespace eng
