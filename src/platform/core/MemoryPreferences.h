#pragma once
// MemoryPreferences: a PreferenceService that keeps values in memory only.
// The engine falls back to it when no stored service is available; tests may
// install it to keep preferences out of files. Nothing survives the process.

#include <string>
#include <unordered_map>
#include <variant>

#include "platform/core/PreferenceService.h"

namespace eng {

class MemoryPreferences final : public PreferenceService {
  public:
    int GetInt(const std::string& key, int def) const override;
    float GetFloat(const std::string& key, float def) const override;
    std::string GetString(const std::string& key, const std::string& def) const override;
    bool HasKey(const std::string& key) const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    bool persistent() const override { return false; }

  private:
    std::unordered_map<std::string, std::variant<int, float, std::string>> values_;
};

}  // namespace eng
