/*
 * Keeps settings as a map from key to JSON value and converts a value to the requested type only
 * when it is read. LoadFile, ApplyOverride and Set all write to the same map and the last write
 * wins, so the file must be loaded before overrides are applied. Both number getters go through
 * Number, which gets a double from AsNumber and ParseDecimal, then clamps, rounds and warns. One
 * mutex guards the map and the record of warnings already logged.
 */
#include "platform/core/Settings.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace eng {
namespace {
Settings g_empty;
// Not owned: SetCurrent stores only the pointer, so the instance must outlive its time as the
// current one. While this is null, Current falls back to g_empty and callers still get a valid
// reference.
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
    // Taken only after reading and parsing, so other threads are not held up by file access. The
    // merge is by top-level key: keys missing from the file keep their value, and a nested object
    // replaces the old value whole.
    std::lock_guard lock(mutex_);
    for (auto& [k, v] : doc.items()) {
        values_[k] = v;
    }
}

bool Settings::ApplyOverride(const std::string& assignment) {
    // Splits at the first '=', so "a=b=c" sets "a" to "b=c". An empty key is refused too.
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
    // Set takes the non-recursive mutex itself, so this method must not hold it here.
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
    // Strings are returned as they are because dump would put quotes around them; other values
    // become their JSON text, such as 8080 or true.
    if (it->second.is_string()) {
        return it->second.get<std::string>();
    }
    return it->second.dump();
}

namespace {

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Folds only ASCII letters of `a`, so `lower` must already be lower case. The size check comes
// first because std::equal reads as many characters from `lower` as `a` has.
bool SameLetters(std::string_view a, std::string_view lower) {
    return a.size() == lower.size() &&
           std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x) == y;
           });
}

// A whole decimal number ("-12", "2.5", ".5", "1e300", "inf", "nan"), as
// std::from_chars reads one, whatever the C locale (a decimal comma changes
// strtod) and whatever the standard library (libc++ has no floating
// from_chars). Out of range gives +-infinity or nearly 0; nullopt for anything
// else.
std::optional<double> ParseDecimal(std::string_view text) {
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    if (negative) {
        body.remove_prefix(1);
    }
    if (SameLetters(body, "inf") || SameLetters(body, "infinity")) {
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (SameLetters(body, "nan")) {
        return std::nan("");
    }
    // digits [. digits] or . digits, then an optional exponent: nothing else.
    size_t i = 0, mantissaDigits = 0;
    for (; i < body.size() && Digit(body[i]); ++i) {
        ++mantissaDigits;
    }
    size_t point = std::string_view::npos;
    if (i < body.size() && body[i] == '.') {
        point = i++;
        for (; i < body.size() && Digit(body[i]); ++i) {
            ++mantissaDigits;
        }
    }
    // Refuses "", "-", "." and "e5", while "5." and ".5" pass.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) {
            ++j;
        }
        size_t expDigits = 0;
        for (; j < body.size() && Digit(body[j]); ++j) {
            ++expDigits;
        }
        if (expDigits == 0) {
            return std::nullopt;
        }
        i = j;
    }
    // Leftover characters refuse the text, as in "12px" or "0x10"; strtod alone would take the
    // latter as hexadecimal.
    if (i != body.size()) {
        return std::nullopt;
    }
    // strtod rounds correctly; it only needs the locale's decimal point.
    std::string copy(text);
    if (point != std::string_view::npos) {
        const char* localPoint = std::localeconv()->decimal_point;
        // `point` counts from after the minus sign but `copy` still has it. For "-2.5" the point
        // is at 1 in `body` and 2 in `copy`, which becomes "-2,5" under a decimal-comma locale.
        copy.replace(point + (negative ? 1 : 0), 1, localPoint && *localPoint ? localPoint : ".");
    }
    char* end = nullptr;
    const double d = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return d;
}

// A setting's value as a number; nullopt for anything else (a boolean is not one).
std::optional<double> AsNumber(const nlohmann::json& v) {
    if (v.is_number()) {
        return v.get<double>();
    }
    if (!v.is_string()) {
        return std::nullopt;
    }
    std::string_view text = v.get_ref<const std::string&>();
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    // ParseDecimal accepts no leading plus, so "+5" would otherwise be refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    return ParseDecimal(text);
}

// A value as JSON text, cut short for a log line (command-line text may be any bytes).
std::string Shown(const nlohmann::json& v, size_t limit) {
    // With the default handler, dump throws on invalid UTF-8; replacing the bad bytes keeps a log
    // line from raising an exception.
    std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > limit ? text.substr(0, limit) + "..." : text;
}

}  // namespace

double Settings::Number(const char* key, double def, double min, double max, bool whole) const {
    assert(min <= max && def >= min && def <= max && "a setting's default lies in its range");
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    std::optional<double> n = AsNumber(it->second);
    double value = def;
    const char* problem = "is not a number";
    // NaN must stay out of the clamp: it compares false with everything, so it would pass through
    // as the result. Infinity may enter and ends at a bound.
    if (n && !std::isnan(*n)) {
        value = std::clamp(*n, min, max);
        // Chosen before rounding, so the range problem takes precedence. For a whole setting from
        // 1 to 10, 12 gives 10 as out of range, while 2.5 gives 3 as not whole, since std::round
        // takes halves away from zero.
        problem = value != *n ? "is out of range" : "is not a whole number";
        if (whole) {
            value = std::round(value);
        }
        if (value == *n) {
            return value;
        }
    }
    // The insert succeeds only the first time a key and value pair is seen, so repeated reads log
    // once and a different bad value logs again.
    if (warned_.insert(std::string(key) + "=" + Shown(it->second, 200)).second) {
        Log::Warn("setting '{}' = {} {}; using {}{} (range {} to {})", key, Shown(it->second, 40),
                  problem, n && !std::isnan(*n) ? "" : "the default ", value, min, max);
    }
    return value;
}

int Settings::GetInt(const IntSetting& setting) const {
    // Number clamps to int bounds before rounding, so the result is a whole number that fits an
    // int.
    return static_cast<int>(Number(setting.key, setting.def, setting.min, setting.max, true));
}

double Settings::GetDouble(const DoubleSetting& setting) const {
    return Number(setting.key, setting.def, setting.min, setting.max, false);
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
        // The match is exact and case-sensitive, and any other string gives false, not `def`:
        // "True" reads as false. `def` is left for absent keys and for null, array or object
        // values.
        return s == "1" || s == "true" || s == "yes" || s == "on";
    }
    return def;
}

}  // namespace eng
