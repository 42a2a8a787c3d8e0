/*
 * Turns extensionless resource paths into files under the assets folder and loads them as text or
 * sprites. Every lookup goes through Resolve, which refuses unsafe paths and tries the extensions
 * in the order given, so the caller's list decides which file wins. A sprite comes from the cache
 * when it is there; otherwise the picture is decoded, its optional settings are applied, and the
 * finished sprite is cached. The cache is shared by all callers and has no lock.
 */
#include "platform/storage/Resources.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFiles.h"

namespace fs = std::filesystem;

namespace eng::Resources {
namespace {
std::unordered_map<std::string, std::shared_ptr<Sprite>>& SpriteCache() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}

// Numbers of `key` in `meta` into `out` (all or none); false when present but not numbers.
template <size_t N>
bool ReadNumbers(const nlohmann::json& meta, const char* key, float (&out)[N]) {
    auto it = meta.find(key);
    if (it == meta.end()) {
        return true;
    }
    if (!it->is_array() || it->size() != N) {
        return false;
    }
    // Values are gathered here first, so a bad third number cannot leave `out` half overwritten.
    float v[N];
    for (size_t i = 0; i < N; ++i) {
        // The negated comparison turns away NaN as well as negative numbers.
        if (!(*it)[i].is_number() || !((*it)[i].get<float>() >= 0.0f)) {
            return false;
        }
        v[i] = (*it)[i].get<float>();
    }
    std::copy(v, v + N, out);
    return true;
}

// Applies <path>.sprite.json next to the picture. A broken file is logged and
// ignored: the sprite keeps its defaults.
void ApplySpriteMeta(const std::string& path, Sprite& sprite) {
    // For "Images/Hat1" this looks for "Images/Hat1.sprite.json"; having none is normal and not
    // logged.
    std::string full = Resolve(path + ".sprite", {".json"});
    if (full.empty()) {
        return;
    }
    auto text = ReadWholeFile(full);
    std::string error;
    nlohmann::json meta = text ? ParseJson(*text, &error) : nlohmann::json();
    if (!text || meta.is_discarded() || !meta.is_object()) {
        Log::Warn("sprite settings {} are not a JSON object ({}); the sprite has no border", full,
                  text ? error : "cannot be read");
        return;
    }
    // Pivot and scale start from the sprite's present values, so a key left out writes the same
    // value back.
    float border[4] = {0, 0, 0, 0};
    float pivot[2] = {sprite.pivot.x, sprite.pivot.y};
    float ppu[1] = {sprite.pixelsPerUnit};
    // All three keys are read before the sprite is touched: one bad key drops the whole file. The
    // scale must also be above 0, which ReadNumbers alone would let through.
    if (!ReadNumbers(meta, "border", border) || !ReadNumbers(meta, "pivot", pivot) ||
        !ReadNumbers(meta, "pixelsPerUnit", ppu) || !(ppu[0] > 0.0f)) {
        Log::Warn(
            "sprite settings {} want \"border\": [left, bottom, right, top], \"pivot\": "
            "[x, y] and \"pixelsPerUnit\" as numbers of 0 or more, got {}; ignored",
            full, JsonPreview(meta));
        return;
    }
    sprite.border = Vec4(border[0], border[1], border[2], border[3]);
    sprite.pivot = Vec2(pivot[0], pivot[1]);
    sprite.pixelsPerUnit = ppu[0];
}
}  // namespace

std::string AssetsDir() {
    if (Engine* e = Engine::TryCurrent()) {
        return e->assetsDir();
    }
    return SIEGERUN_SOURCE_ASSETS;
}

std::string Resolve(const std::string& path, const std::vector<std::string>& extensions) {
    if (!IsSafeRelativePath(path)) {
        Log::Warn("resource path '{}' refused", path);
        return {};
    }
    fs::path base = fs::path(AssetsDir()) / path;
    std::error_code ec;
    for (const auto& ext : extensions) {
        fs::path candidate = base;
        // Appends to the name and replaces nothing, so "Hat.v2" becomes "Hat.v2.png"; an empty
        // extension tries the bare name.
        candidate += ext;
        // The error_code overload makes an unreadable entry count as no match instead of throwing.
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
    }
    return {};
}

bool Exists(const std::string& path) {
    return !Resolve(path, {".json", ".txt", ".csv", ".png", ".jpg", ""}).empty();
}

std::optional<std::string> LoadText(const std::string& path) {
    std::string full = Resolve(path, {".json", ".txt", ".csv", ".bytes", ""});
    if (full.empty()) {
        return std::nullopt;
    }
    return ReadWholeFile(full);
}

// Failures are not cached, so a missing picture is searched for and logged again on the next call.
// Callers asking for the same path share one Sprite, and a change made through one pointer shows
// for all of them.
std::shared_ptr<Sprite> LoadSprite(const std::string& path) {
    auto& cache = SpriteCache();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    std::string full = Resolve(path, {".png", ".jpg", ".jpeg", ""});
    if (full.empty()) {
        Log::Warn("sprite '{}' not found under {}", path, AssetsDir());
        return nullptr;
    }
    auto img = Image::LoadFile(full);
    if (!img) {
        return nullptr;
    }
    auto sprite = Sprite::FromImage(std::make_shared<Image>(std::move(*img)),
                                    fs::path(path).filename().string());
    ApplySpriteMeta(path, *sprite);
    cache[path] = sprite;
    return sprite;
}

// Drops only the cache's own references: sprites held elsewhere stay alive, while a later load of
// the same path makes a separate object.
void ClearCache() {
    SpriteCache().clear();
}

}  // namespace eng::Resources
