#pragma once
// Bounded JSON parsing for every text that comes from outside the build:
// remote answers, settings, saved strings, language files, prefabs, scenes.
//
// nlohmann's parser itself is iterative, but dump(), comparisons and every
// tree walk over the result recurse once per level, so a hostile document a
// few hundred kilobytes long ("[[[[...") overflows the stack later. ParseJson
// refuses a document nested deeper than `maxDepth` arrays and objects before
// it builds anything, so whatever it returns is safe to walk recursively.
//
// On failure the result is discarded (`is_discarded()`) and `error`, when
// given, reads "line L, column C: what was wrong" (1-based, columns count
// bytes), short enough for a log line. Thread-safe; no logging.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Deep enough for every file the game writes (a soldier prefab nests 12 levels).
inline constexpr int kJsonMaxDepth = 128;

nlohmann::json ParseJson(std::string_view text, std::string* error = nullptr,
                         int maxDepth = kJsonMaxDepth);
// The same, keeping members in document order (level configs, region tables).
nlohmann::ordered_json ParseOrderedJson(std::string_view text, std::string* error = nullptr,
                                        int maxDepth = kJsonMaxDepth);

// The deepest array/object nesting of `text`, counting only until it passes
// `limit` (then returns limit + 1); `offset` gets the byte where it did.
// Brackets inside strings do not count. Meaningful for valid JSON only.
int JsonNestingDepth(std::string_view text, int limit, size_t* offset = nullptr);

// "line L, column C" of byte `offset` of `text` (0-based offset).
std::string JsonPosition(std::string_view text, size_t offset);

// The start of a text quoted in a log line: at most `maxBytes` bytes, cut on
// a UTF-8 character boundary, with "..." and the full size when cut.
std::string TextPreview(std::string_view text, size_t maxBytes = 80);
// The same for a value (its compact JSON text; strings with their quotes).
// Invalid UTF-8 inside strings is replaced rather than thrown on.
std::string JsonPreview(const nlohmann::json& value, size_t maxBytes = 80);
std::string JsonPreview(const nlohmann::ordered_json& value, size_t maxBytes = 80);

}  // namespace eng
