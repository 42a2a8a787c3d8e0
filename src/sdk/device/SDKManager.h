#pragma once
// SDKManager: screenshots, a picture cache in the data folder and picture
// downloads. Main thread only; downloads complete on the main thread.
//
// Cache files: <data folder>/image_<id>.dat, PNG-encoded, where the id is the
// Base64 form of the URL's bytes with every '/' removed (so an id is always a
// plain file name). Only an id too long for a 255-byte file name is cut: its
// head and a hash of the whole id stand in its place.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/storage/Image.h"
#include "sdk/device/RgbImage.h"

namespace eng {
class GameObject;
}

namespace tolvo::sdk {

class SDKManager : public eng::Component {
    ENG_COMPONENT(SDKManager)

  public:
    static constexpr const char* kCountPlayKey = "mem_gl_count_play";

    static inline SDKManager* Instance = nullptr;
    // App starts, counted once per run by the first SDKManager.
    static inline int globalCountPlay = 0;

    // The screenshot callback: the frame as 24-bit RGB of the screen's size, or
    // null when the renderer could not read it back.
    using ScreenshotCallback = std::function<void(std::shared_ptr<RgbImage>)>;
    ScreenshotCallback cb;
    std::string sku4check;
    std::string listtestcase;

    void Awake() override;
    void OnDestroy() override;

    // At the end of this frame, reads the whole screen and hands it to `callback`.
    void Screenshot(ScreenshotCallback callback);

    static std::string createIdImgFromUrl(const std::string& url);
    static std::string getPathFromIdImg(const std::string& id);
    // Writes `image` PNG-encoded under `id`; failures are logged and ignored.
    static void SaveTextureInLocal(const eng::Image& image, const std::string& id);
    static bool checkTextureInLocal(const std::string& id);
    // The cached picture scaled to w x h (its own size when w or h is not
    // positive); nullopt when missing or unreadable.
    static std::optional<eng::Image> LoadTextureInLocal(const std::string& id, int w, int h);

    // Downloads a picture and shows it on `target`'s UI image (pivot lower left).
    void DownloadImage(eng::GameObject& target, const std::string& url);
    // Downloads, caches under the URL's id, then calls `cbload(id)`.
    void DownloadImageWithCB(const std::string& url,
                             std::function<void(const std::string&)> cbload);

    static std::string Base64(const std::string& bytes);

  private:
    eng::Routine CaptureAtEndOfFrame(ScreenshotCallback callback);
    // GET `url` and decode it as a picture; `done` gets nullopt on any failure (logged).
    static void Download(const std::string& url,
                         std::function<void(std::optional<eng::Image>)> done);
};

}  // namespace tolvo::sdk
