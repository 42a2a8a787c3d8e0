#pragma once
// Small text helpers shared by the ads configuration formats.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo::sdk::adstext {

// Splits at `sep`; with `skipEmpty` empty parts are dropped.
std::vector<std::string_view> Split(std::string_view text, char sep, bool skipEmpty);
// A decimal 32-bit integer, surrounding blanks and a leading sign allowed; nothing else.
std::optional<int> ParseInt(std::string_view text);
std::string Join(const std::vector<int>& values, char sep);
bool StartsWith(std::string_view text, std::string_view prefix);

}  // namespace tolvo::sdk::adstext
