/*
 * Changes letter case in UTF-8 text by code point ranges, without locale data. Map walks the text:
 * Next decodes a code point, Upper or Lower maps it, and Append encodes the result. A byte that
 * starts no complete sequence is copied as it is. Each code point maps to exactly one, so ß stays
 * ß.
 */
#include "sdk/lang/StateCapText.h"

#include <cstdint>

namespace tolvo::sdk {
namespace {

// Decodes one code point at `i`, advancing it; a broken byte is passed as itself.
char32_t Next(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC6 >> 5 is 6, so two bytes. A stray
    // continuation byte gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFFFFFF;  // marker: copy the raw byte
    }
    // The mask keeps the lead byte's payload bits. For ư (C6 B0): 0xC6 & 0x1F = 6, then (6 << 6) |
    // 0x30 = 0x1B0.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a good character right after a cut-off sequence is
            // still decoded.
            ++i;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += len;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Pairs where the upper-case letter is even and its lower case the next code point.
bool EvenUpperPair(char32_t c) {
    // 0x130 and 0x131 (dotted İ, dotless ı) are left out because they are not a case pair.
    return (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
           (c >= 0x1A0 && c <= 0x1A1) || (c >= 0x1EA0 && c <= 0x1EF9);
}
// Pairs where the upper-case letter is odd.
bool OddUpperPair(char32_t c) {
    return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
}

char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // 0xF7 is the division sign; shifting it would give the multiplication sign.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    // 0x3C2, the final sigma, is excluded because 0x3A2 is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 32;
    if (c >= 0x430 && c <= 0x44F)
        return c - 32;
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    if (c == 0x1B0)
        return 0x1AF;  // Vietnamese ư
    // For example ạ (0x1EA1) is odd and becomes Ạ (0x1EA0).
    if (EvenUpperPair(c) && c % 2 == 1)
        return c - 1;
    if (OddUpperPair(c) && c % 2 == 0)
        return c - 1;
    return c;
}

char32_t Lower(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c == 0x1AF)
        return 0x1B0;
    if (EvenUpperPair(c) && c % 2 == 0)
        return c + 1;
    if (OddUpperPair(c) && c % 2 == 1)
        return c + 1;
    return c;
}

// `limit` counts code points, not bytes, so a limit of 1 turns "élan" into "Élan". A leading
// character without case uses it up: "(ok" stays "(ok".
template <class F>
std::string Map(const std::string& text, size_t limit, F f) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    size_t n = 0;
    while (i < text.size()) {
        size_t start = i;
        char32_t cp = Next(text, i);
        if (cp == 0xFFFFFFFF) {
            out += text[start];
        } else {
            Append(out, n < limit ? f(cp) : cp);
        }
        ++n;
    }
    return out;
}

constexpr size_t kAll = static_cast<size_t>(-1);

}  // namespace

std::string Utf8Upper(const std::string& text) {
    return Map(text, kAll, Upper);
}

std::string Utf8Lower(const std::string& text) {
    return Map(text, kAll, Lower);
}

std::string ApplyCap(const std::string& text, StateCapText state) {
    switch (state) {
        case StateCapText::FirstCap:
            return Map(text, 1, Upper);
        case StateCapText::FirstCapOnly:
            // Lowering has to come first: "HELLO" becomes "hello", then "Hello".
            return Map(Utf8Lower(text), 1, Upper);
        case StateCapText::AllCap:
            return Utf8Upper(text);
        case StateCapText::AllLow:
            return Utf8Lower(text);
        case StateCapText::None:
        default:
            return text;
    }
}

}  // namespace tolvo::sdk
