/*
 * Splits, joins and reads the short strings that carry the ads settings. The parts Split() returns
 * are views into its input, so that text must outlive them; ParseInt() accepts such a part
 * directly, without a copy.
 */
#include "sdk/ads/AdsText.h"

#include <charconv>

namespace tolvo::sdk::adstext {

// With `skipEmpty` false an empty text yields one empty part, and "a,,b" yields three parts.
std::vector<std::string_view> Split(std::string_view text, char sep, bool skipEmpty) {
    std::vector<std::string_view> parts;
    size_t begin = 0;
    while (true) {
        size_t end = text.find(sep, begin);
        std::string_view part =
            text.substr(begin, end == std::string_view::npos ? text.npos : end - begin);
        if (!part.empty() || !skipEmpty) {
            parts.push_back(part);
        }
        if (end == std::string_view::npos) {
            break;
        }
        begin = end + 1;
    }
    return parts;
}

std::optional<int> ParseInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a minus but no plus, so the plus is removed here; "+-5" would otherwise
    // read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects "12x", and `ec` rejects values outside int.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Join(const std::vector<int>& values, char sep) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += sep;
        }
        out += std::to_string(values[i]);
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace tolvo::sdk::adstext
