/*
 * Makes random hex strings and UUIDs, checks their shape, and keeps an id in a file so that later
 * runs return the same one. Both makers draw from one locked byte source and encode through the
 * same hex helper. KeptId leaves the format to its caller, which passes a check and a maker that
 * must agree: an id the check refuses would be replaced on the next read.
 */
#include "platform/services/GeneratedIds.h"

#include <mutex>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/JsonLinesLog.h"
#include "platform/storage/DataFiles.h"

namespace eng {
namespace {
// Held for a whole request, because both generators below are function statics shared by all
// threads.
std::mutex g_randomMutex;

void RandomBytes(unsigned char* out, size_t n) {
    std::lock_guard lock(g_randomMutex);
    // A seeded run (--seed) makes the same ids every time, so its saves repeat.
    if (Random::FixedTimeSeed()) {
        static Rng seeded(*Random::FixedTimeSeed() ^ 0x6964656E74697479ull);  // "identity"
        for (size_t i = 0; i < n; ++i) {
            // Uses one draw per byte and keeps its top 8 bits, so a seeded id depends on how many
            // bytes were drawn before it.
            out[i] = static_cast<unsigned char>(seeded.Next() >> 56);
        }
        return;
    }
    static std::random_device device;
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<unsigned char>(device() & 0xff);
    }
}

std::string Hex(const unsigned char* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 0xf];
    }
    return s;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
}  // namespace

std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    RandomBytes(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

std::string RandomUuid() {
    unsigned char b[16];
    RandomBytes(b, sizeof b);
    // Keeps the low four bits: 0xab becomes 0x4b, which puts the 4 at the start of the third
    // group.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string h = Hex(b, sizeof b);
    return h.substr(0, 8) + '-' + h.substr(8, 4) + '-' + h.substr(12, 4) + '-' + h.substr(16, 4) +
           '-' + h.substr(20, 12);
}

// Checks length, dashes and lower-case digits only; the version and variant digits may be
// anything.
bool IsUuid(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !IsHexDigit(text[i])) {
            return false;
        }
    }
    return true;
}

bool IsHex(const std::string& text, size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (char c : text) {
        if (!IsHexDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string KeptId(const DataFiles& files, const std::string& fileName,
                   const std::function<bool(const std::string&)>& valid,
                   const std::function<std::string()>& make) {
    std::string path = files.PathOf(fileName);
    if (path.empty()) {
        return make();
    }
    // Held from the read to the write, so two threads that find no id cannot store different ones.
    std::lock_guard lock(FileLock(path));
    if (auto stored = files.Read(fileName)) {
        std::string text = *stored;
        // The newline written below has to go, or an exact-length check such as IsUuid would
        // refuse the stored id.
        while (!text.empty() &&
               (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
            text.pop_back();
        }
        if (valid(text)) {
            return text;
        }
        Log::Warn("{} holds no valid id; a new one replaces it", path);
    }
    std::string id = make();
    if (!files.Write(fileName, id + "\n")) {
        Log::Error("cannot keep the id in {}; it lasts for this run only", path);
    }
    return id;
}

}  // namespace eng
