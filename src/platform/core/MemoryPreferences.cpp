/*
 * Holds each preference in one hash map from key to tagged value, so a Set replaces both the old
 * value and its type, while the getters share one lookup that falls back to the caller's default.
 */
#include "platform/core/MemoryPreferences.h"

namespace eng {

namespace {
template <class T, class Map>
T Read(const Map& values, const std::string& key, const T& def) {
    auto it = values.find(key);
    if (it == values.end()) {
        return def;
    }
    // get_if gives null when another type is stored: after SetInt("k", 3), GetFloat("k", 1.5f)
    // returns 1.5, not 3.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}
}  // namespace

int MemoryPreferences::GetInt(const std::string& key, int def) const {
    return Read<int>(values_, key, def);
}

float MemoryPreferences::GetFloat(const std::string& key, float def) const {
    return Read<float>(values_, key, def);
}

std::string MemoryPreferences::GetString(const std::string& key, const std::string& def) const {
    return Read<std::string>(values_, key, def);
}

bool MemoryPreferences::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void MemoryPreferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

void MemoryPreferences::SetFloat(const std::string& key, float value) {
    values_[key] = value;
}

void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

}  // namespace eng
