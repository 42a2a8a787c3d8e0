#pragma once
// Image: RGBA8 pixels in memory (rows top to bottom). The renderer uploads an
// image when it first draws it and again whenever `version` has moved; code
// that edits `pixels` calls MarkChanged().

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    uint64_t version = 1;

    // Renderer-side texture; the renderer owns what it puts here.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;

    Image() = default;
    Image(int w, int h, Color fill = Colors::White);
    void MarkChanged() { ++version; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    bool empty() const { return width <= 0 || height <= 0; }

    // PNG (or any format SDL_image reads); nullopt with a logged reason on failure.
    static std::optional<Image> LoadFile(const std::string& path);
    static std::optional<Image> Decode(const std::string& bytes);
    bool SavePng(const std::string& path) const;
    std::optional<std::string> EncodePng() const;
};

// A rectangle of an image used as a sprite.
struct Sprite {
    std::string name;
    std::shared_ptr<Image> image;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, from the image's top left
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    Vec4 border{0.0f};  // left, bottom, right, top, for sliced drawing

    // UV rectangle (u0, v0, u1, v1), v from the top.
    Vec4 uv() const;
    static std::shared_ptr<Sprite> FromImage(std::shared_ptr<Image> image, std::string name);
};

}  // namespace eng
