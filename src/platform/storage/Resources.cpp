#include "platform/storage/Resources.h"

#include <filesystem>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFiles.h"

namespace fs = std::filesystem;

namespace eng::Resources {
namespace {
std::unordered_map<std::string, std::shared_ptr<Sprite>>& SpriteCache() {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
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
        candidate += ext;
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
    cache[path] = sprite;
    return sprite;
}

void ClearCache() {
    SpriteCache().clear();
}

}  // namespace eng::Resources
