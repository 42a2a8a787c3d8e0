/*
 * Parses JSON in two passes: a cheap scan for bracket depth, then nlohmann's parser only if the
 * depth is within bounds. Both public parse functions share one template, which turns parser
 * exceptions into a discarded value and a short message. JsonPosition supplies the place in that
 * message and TextPreview shortens the quoted token; TextPreview also cuts the dumped text for
 * JsonPreview.
 */
#include "platform/core/Json.h"

#include <algorithm>

namespace eng {
namespace {

// nlohmann's messages read "[json.exception.parse_error.101] parse error at
// line 1, column 4: syntax error while parsing value - invalid literal; last
// read: 'tru,'". Keep the reason only, without a long "last read" token.
std::string Reason(const std::string& what) {
    std::string reason = what;
    // The bracketed prefix spells parse_error with an underscore, so this finds the sentence
    // itself and the cut falls after its colon. Messages without "parse error" are not cut here.
    if (size_t at = reason.find("parse error"); at != std::string::npos) {
        size_t colon = reason.find(": ", at);
        if (colon != std::string::npos) {
            reason = reason.substr(colon + 2);
        }
    }
    constexpr std::string_view kLastRead = "; last read: '";
    if (size_t at = reason.find(kLastRead); at != std::string::npos) {
        size_t start = at + kLastRead.size();
        // Searches from the end, since the token may itself contain this text. Without an
        // "expected" part the token runs to the closing quote.
        size_t end = reason.rfind("'; expected ");
        if (end == std::string::npos || end < start) {
            end = reason.size() - (reason.back() == '\'' ? 1 : 0);
        }
        reason = reason.substr(0, start) + TextPreview(reason.substr(start, end - start), 24) +
                 reason.substr(end);
    }
    return reason;
}

template <class J>
J Parse(std::string_view text, std::string* error, int maxDepth) {
    auto fail = [&](size_t offset, const std::string& what) {
        if (error) {
            *error = JsonPosition(text, offset) + ": " + what;
        }
        return J(nlohmann::detail::value_t::discarded);
    };
    size_t deepAt = 0;
    if (JsonNestingDepth(text, maxDepth, &deepAt) > maxDepth) {
        return fail(deepAt, "nested deeper than " + std::to_string(maxDepth) + " levels");
    }
    try {
        J doc = J::parse(text);
        if (error) {
            error->clear();
        }
        return doc;
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` is 1-based and may point one past the end.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return fail(std::min(offset, text.size()), Reason(e.what()));
    } catch (const nlohmann::json::exception& e) {
        return fail(0, Reason(e.what()));
    }
}

template <class J>
std::string PreviewValue(const J& value, size_t maxBytes) {
    if (value.is_discarded()) {
        return "<discarded>";
    }
    // Compact dump that keeps non-ASCII characters as they are. The whole value is dumped before
    // it is cut, so maxBytes limits the output, not the work.
    return TextPreview(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       maxBytes);
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::string* error, int maxDepth) {
    return Parse<nlohmann::json>(text, error, maxDepth);
}

nlohmann::ordered_json ParseOrderedJson(std::string_view text, std::string* error, int maxDepth) {
    return Parse<nlohmann::ordered_json>(text, error, maxDepth);
}

int JsonNestingDepth(std::string_view text, int limit, size_t* offset) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With limit 2, "[[[" stops at the third bracket: offset 2, result 3.
                if (++depth > limit) {
                    if (offset) {
                        *offset = i;
                    }
                    return limit + 1;
                }
                deepest = std::max(deepest, depth);
                break;
            case ']':
            case '}':
                // Stray closing brackets cannot push the depth below zero and hide later openings.
                depth = std::max(depth - 1, 0);
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::string JsonPosition(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

std::string TextPreview(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // text[cut] exists because the text is longer than maxBytes. For "abcé" (5 bytes) and a limit
    // of 4, the cut moves from 4 to 3 and gives "abc... (5 bytes)"; the suffix is not counted in
    // the limit.
    size_t cut = maxBytes;
    // Back off continuation bytes (10xxxxxx) so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string JsonPreview(const nlohmann::json& value, size_t maxBytes) {
    return PreviewValue(value, maxBytes);
}

std::string JsonPreview(const nlohmann::ordered_json& value, size_t maxBytes) {
    return PreviewValue(value, maxBytes);
}

}  // namespace eng
