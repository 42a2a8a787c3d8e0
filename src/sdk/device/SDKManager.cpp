/*
 * Captures frames, counts app starts and moves pictures from the network to the screen or the disk
 * cache. A download is decoded first and then handed to a closure that either builds a sprite for
 * a UI image or saves the picture as PNG and reports its id. Saving, checking and loading derive
 * the file path from the id through the same function, so they agree on the name even when a long
 * id is shortened. Frame reading and sprite display go through SdkHooks, which have to be set
 * beforehand for either to have an effect.
 */
#include "sdk/device/SDKManager.h"

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/services/Services.h"
#include "sdk/PrefsUtil.h"
#include "sdk/device/FileHandler.h"
#include "sdk/device/SdkHooks.h"
#include "sdk/device/SdkUtil.h"

ENG_REGISTER_COMPONENT(tolvo::sdk::SDKManager, sku4check, listtestcase)

namespace tolvo::sdk {
namespace {
constexpr const char* kCachePrefix = "image_";
constexpr const char* kCacheSuffix = ".dat";
// The longest file name (bytes per path component) of the file systems we run on.
constexpr size_t kMaxFileName = 255;
constexpr size_t kHashPart = 17;  // "_" + 16 hex digits

// The id as it stands in its cache file's name: the id itself while the name
// fits, else its head and a hash of the whole id (so long ids sharing a head
// stay apart).
std::string FileIdOf(const std::string& id) {
    const size_t fixed =
        std::char_traits<char>::length(kCachePrefix) + std::char_traits<char>::length(kCacheSuffix);
    // Prefix and suffix take 10 bytes, so ids of up to 245 bytes stay whole.
    if (fixed + id.size() <= kMaxFileName) {
        return id;
    }
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : id) {
        h = (h ^ c) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    // The head gets 255 - 10 - 17 = 228 bytes; with the 17-byte hash part and the 10 fixed bytes
    // the name is exactly 255 bytes long.
    return id.substr(0, kMaxFileName - fixed - kHashPart) + "_" + hex;
}

// Nearest-neighbour scaling of RGBA pixels. Needs a non-empty source and positive w and h, since
// both are divisors.
eng::Image Resized(const eng::Image& src, int w, int h) {
    eng::Image out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        int sy = y * src.height / h;
        for (int x = 0; x < w; ++x) {
            // Integer division rounds down, so x < w keeps sx below src.width. Going from 4
            // columns to 2, x = 0 and 1 take source columns 0 and 2.
            int sx = x * src.width / w;
            const uint8_t* s = &src.pixels[(static_cast<size_t>(sy) * src.width + sx) * 4];
            std::copy(s, s + 4, &out.pixels[(static_cast<size_t>(y) * w + x) * 4]);
        }
    }
    return out;
}
}  // namespace

void SDKManager::Awake() {
    // Returning before the counter is touched keeps a duplicate from counting the same run twice.
    if (Instance && Instance != this) {
        eng::Destroy(&gameObject());
        return;
    }
    Instance = this;
    // A missing key reads as 0, so the first run stores 1; a stored 7 becomes 8.
    globalCountPlay = PrefsUtil::Instance().getInt(kCountPlayKey, 0) + 1;
    PrefsUtil::Instance().setInt(kCountPlayKey, globalCountPlay);
}

void SDKManager::OnDestroy() {
    // A duplicate being removed leaves the surviving instance registered.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void SDKManager::Screenshot(ScreenshotCallback callback) {
    cb = std::move(callback);
    // The routine gets its own copy of the callback, so a second Screenshot call that replaces
    // `cb` in the meantime does not redirect this capture.
    StartRoutine(CaptureAtEndOfFrame(cb));
}

eng::Routine SDKManager::CaptureAtEndOfFrame(ScreenshotCallback callback) {
    // Reading has to wait until the frame is finished; before that the hook would see an
    // incomplete picture.
    co_await eng::EndOfFrame();
    eng::Engine& engine = eng::Engine::Current();
    std::shared_ptr<RgbImage> shot;
    if (!SdkHooks::readFrame) {
        SdkUtil::logW("mysdk: screenshot: no frame readback hooked");
    } else if (auto frame = SdkHooks::readFrame(engine.screenWidth(), engine.screenHeight())) {
        // The readback is RGBA; screenshots are handed out as RGB.
        shot = std::make_shared<RgbImage>(RgbImage::FromRgba(*frame));
    } else {
        SdkUtil::logW("mysdk: screenshot: the frame could not be read");
    }
    // Reached on the failure paths too, with `shot` still null, so the requester hears back either
    // way.
    if (callback) {
        callback(std::move(shot));
    }
}

std::string SDKManager::Base64(const std::string& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n =
            (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    // One or two leftover bytes still fill four characters, padded with '='. "M" (0x4D) gives
    // indices 19 and 16, hence "TQ=="; "Ma" gives "TWE=".
    if (rest > 0) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        if (rest == 2) {
            n |= uint8_t(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string SDKManager::createIdImgFromUrl(const std::string& url) {
    std::string id = Base64(url);
    // A '/' would be taken as a folder separator once the id is part of a path.
    std::erase(id, '/');
    return id;
}

std::string SDKManager::getPathFromIdImg(const std::string& id) {
    return eng::Engine::Current().dataDir() + "/" + kCachePrefix + FileIdOf(id) + kCacheSuffix;
}

void SDKManager::SaveTextureInLocal(const eng::Image& image, const std::string& id) {
    std::optional<std::string> png = image.EncodePng();
    if (!png) {
        SdkUtil::logW("mysdk: image " + id + " could not be encoded; not cached");
        return;
    }
    if (!FileHandler::writeBytes(getPathFromIdImg(id), *png)) {
        SdkUtil::logW("mysdk: image " + id + " could not be saved; not cached");
    }
}

bool SDKManager::checkTextureInLocal(const std::string& id) {
    // Tests for the file alone; LoadTextureInLocal can still return nullopt when its content does
    // not decode.
    return FileHandler::isExist(getPathFromIdImg(id));
}

std::optional<eng::Image> SDKManager::LoadTextureInLocal(const std::string& id, int w, int h) {
    std::optional<std::string> bytes = FileHandler::readBytes(getPathFromIdImg(id));
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<eng::Image> img = eng::Image::Decode(*bytes);
    if (!img || img->empty()) {
        SdkUtil::logW("mysdk: cached image " + id + " is unreadable; ignored");
        return std::nullopt;
    }
    // Both sizes must be positive to ask for scaling, which also meets the precondition of
    // Resized. A picture that already has the right size skips the copy.
    if (w > 0 && h > 0 && (img->width != w || img->height != h)) {
        return Resized(*img, w, h);
    }
    return img;
}

void SDKManager::Download(const std::string& url,
                          std::function<void(std::optional<eng::Image>)> done) {
    eng::HttpClient* http = eng::Services::Current().http.get();
    if (!http) {
        SdkUtil::logW("mysdk: no HTTP client; image not downloaded: " + url);
        return;
    }
    // The closure owns the URL and `done`, as the response may come after this call has returned.
    http->Get(url, [url, done = std::move(done)](const eng::HttpResponse& res) {
        if (!res.ok()) {
            SdkUtil::logW("mysdk: image download failed url=" + url +
                          " status=" + std::to_string(res.status) + " " + res.error);
            done(std::nullopt);
            return;
        }
        std::optional<eng::Image> img = eng::Image::Decode(res.body);
        // The result is passed on even here, so `done` has to check for an empty picture as well
        // as for nullopt.
        if (!img || img->empty()) {
            SdkUtil::logW("mysdk: downloaded image is not a picture url=" + url);
        }
        done(std::move(img));
    });
}

void SDKManager::DownloadImage(eng::GameObject& target, const std::string& url) {
    // The reference is resolved again when the picture arrives, since the target can be destroyed
    // while the download runs.
    eng::Ref<eng::GameObject> ref(&target);
    Download(url, [ref](std::optional<eng::Image> img) {
        if (!img || img->empty()) {
            return;
        }
        eng::GameObject* go = ref.get();
        if (!go) {
            return;  // the picture's target went away meanwhile
        }
        auto sprite =
            eng::Sprite::FromImage(std::make_shared<eng::Image>(std::move(*img)), "download");
        // Set before the hook call, so the UI image receives the sprite with its pivot already in
        // place.
        sprite->pivot = {0.0f, 0.0f};
        if (SdkHooks::setImageSprite) {
            SdkHooks::setImageSprite(*go, sprite);
        } else {
            SdkUtil::logW("mysdk: no UI image hooked; downloaded picture not shown");
        }
    });
}

void SDKManager::DownloadImageWithCB(const std::string& url,
                                     std::function<void(const std::string&)> cbload) {
    Download(url, [url, cbload = std::move(cbload)](std::optional<eng::Image> img) {
        // A failed download ends here without a call to `cbload`; the reason is already in the
        // log.
        if (!img || img->empty()) {
            return;
        }
        std::string id = createIdImgFromUrl(url);
        // Saving comes before the callback so that `cbload` can load the picture by its id at
        // once.
        SaveTextureInLocal(*img, id);
        if (cbload) {
            cbload(id);
        }
    });
}

}  // namespace tolvo::sdk
