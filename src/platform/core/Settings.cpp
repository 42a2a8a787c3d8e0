#include "platform/core/Settings.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <fstream>
#include <iterator>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace eng {
namespace {
Settings g_empty;
std::atomic<Settings*> g_current{nullptr};
}  // namespace

Settings& Settings::Current() {
    Settings* s = g_current.load();
    return s ? *s : g_empty;
}

void Settings::SetCurrent(Settings* settings) {
    g_current = settings;
}

void Settings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    nlohmann::json doc = ParseJson(text, &error);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("settings file {} is not a JSON object{}; using defaults", path,
                   doc.is_discarded() ? " (" + error + ")" : "");
        return;
    }
    std::lock_guard lock(mutex_);
    for (auto& [k, v] : doc.items()) {
        values_[k] = v;
    }
}

bool Settings::ApplyOverride(const std::string& assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        Log::Error("setting '{}' is not key=value; ignored", assignment);
        return false;
    }
    std::string key = assignment.substr(0, eq);
    std::string raw = assignment.substr(eq + 1);
    // Numbers and booleans keep their type; anything else is a string.
    nlohmann::json v = ParseJson(raw);
    if (v.is_discarded() || v.is_object() || v.is_array()) {
        v = raw;
    }
    Set(key, std::move(v));
    return true;
}

void Settings::Set(const std::string& key, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

bool Settings::Has(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    if (it->second.is_string()) {
        return it->second.get<std::string>();
    }
    return it->second.dump();
}

static int GetIntFrom(const nlohmann::json& v, int def) {
    if (v.is_number()) {
        // Saturated: converting a number an int cannot hold is undefined behaviour.
        double d = v.is_number_float() ? v.get<double>() : 0.0;
        if (v.is_number_unsigned()) {
            return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), INT_MAX));
        }
        if (v.is_number_integer()) {
            return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT_MIN, INT_MAX));
        }
        return static_cast<int>(
            std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? 1 : 0;
    }
    if (v.is_string()) {
        try {
            return std::stoi(v.get<std::string>());
        } catch (...) {
        }
    }
    return def;
}

int Settings::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? def : GetIntFrom(it->second, def);
}

double Settings::GetDouble(const std::string& key, double def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    if (it->second.is_number()) {
        return it->second.get<double>();
    }
    if (it->second.is_string()) {
        try {
            return std::stod(it->second.get<std::string>());
        } catch (...) {
        }
    }
    return def;
}

bool Settings::GetBool(const std::string& key, bool def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const auto& v = it->second;
    if (v.is_boolean()) {
        return v.get<bool>();
    }
    if (v.is_number()) {
        return v.get<double>() != 0.0;
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        return s == "1" || s == "true" || s == "yes" || s == "on";
    }
    return def;
}

}  // namespace eng
