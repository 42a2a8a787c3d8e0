#pragma once
// PrefStoreService: the engine's default preference service, a PrefStore at
// <dataDir>/prefs.db (in memory without a data folder). It registers itself
// with the Engine, which opens it on the first eng::Prefs(); see
// PreferenceService.h for the contract and PrefStore.h for how values are kept.

#include <string>

#include "platform/core/PreferenceService.h"
#include "platform/storage/PrefStore.h"

namespace eng {

class PrefStoreService final : public PreferenceService {
  public:
    // An empty path keeps the values in memory.
    explicit PrefStoreService(const std::string& path);

    int GetInt(const std::string& key, int def) const override;
    float GetFloat(const std::string& key, float def) const override;
    std::string GetString(const std::string& key, const std::string& def) const override;
    bool HasKey(const std::string& key) const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool persistent() const override;

    PrefStore& store() { return store_; }

  private:
    PrefStore store_;
};

}  // namespace eng
