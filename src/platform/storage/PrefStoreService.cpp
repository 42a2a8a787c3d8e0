/*
 * Supplies the engine's default preferences: a factory registered during static initialization
 * builds the service around one PrefStore, and each call is handed straight to that store, which
 * does the locking, type checks and writing.
 */
#include "platform/storage/PrefStoreService.h"

#include "platform/core/Engine.h"

namespace eng {

namespace {
// Kept only so that its initializer runs the registration before the engine asks for preferences;
// the value itself is not read.
[[maybe_unused]] const bool kRegistered = Engine::RegisterDefaultPreferences(
    [](const EngineConfig& config) -> std::unique_ptr<PreferenceService> {
        // A data folder of "/data/app" gives "/data/app/prefs.db"; an empty one gives an empty
        // path, which PrefStore takes as memory only.
        std::string path = config.dataDir.empty() ? "" : config.dataDir + "/prefs.db";
        return std::make_unique<PrefStoreService>(path);
    });
}  // namespace

PrefStoreService::PrefStoreService(const std::string& path) : store_(path) {}

int PrefStoreService::GetInt(const std::string& key, int def) const {
    return store_.GetInt(key, def);
}

float PrefStoreService::GetFloat(const std::string& key, float def) const {
    return store_.GetFloat(key, def);
}

std::string PrefStoreService::GetString(const std::string& key, const std::string& def) const {
    return store_.GetString(key, def);
}

bool PrefStoreService::HasKey(const std::string& key) const {
    return store_.HasKey(key);
}

void PrefStoreService::SetInt(const std::string& key, int value) {
    store_.SetInt(key, value);
}

void PrefStoreService::SetFloat(const std::string& key, float value) {
    store_.SetFloat(key, value);
}

void PrefStoreService::SetString(const std::string& key, const std::string& value) {
    store_.SetString(key, value);
}

bool PrefStoreService::persistent() const {
    return store_.persistent();
}

}  // namespace eng
