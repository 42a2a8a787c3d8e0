/*
 * Converts between encoded images and one layout in memory: four bytes per pixel in the order R,
 * G, B, A, with rows packed without gaps. Loading from a file or from memory ends in FromSurface,
 * which takes over the decoded SDL surface, converts it and copies its rows. Encoding goes the
 * other way: ToSurface lends the pixels to SDL, EncodePng writes into a memory buffer, and SavePng
 * passes the result to the atomic file write. Sprite turns a pixel rectangle of an image into
 * texture coordinates.
 */
#include "platform/storage/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/storage/DataFiles.h"

namespace eng {

Image::Image(int w, int h, Color fill) : width(w), height(h) {
    // A negative side counts as zero here, so pixels stays empty, while width and height keep the
    // values given.
    pixels.resize(static_cast<size_t>(std::max(0, w) * std::max(0, h)) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps the
        // result within a byte.
        pixels[i + 0] = static_cast<uint8_t>(Mathf::Clamp01(fill.r) * 255.0f + 0.5f);
        pixels[i + 1] = static_cast<uint8_t>(Mathf::Clamp01(fill.g) * 255.0f + 0.5f);
        pixels[i + 2] = static_cast<uint8_t>(Mathf::Clamp01(fill.b) * 255.0f + 0.5f);
        pixels[i + 3] = static_cast<uint8_t>(Mathf::Clamp01(fill.a) * 255.0f + 0.5f);
    }
}

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Colors::Clear;
    }
    // In an image 10 pixels wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

// Writes outside the image are ignored. version does not move here, so call MarkChanged once after
// the last edit.
void Image::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(Mathf::Clamp01(c[i]) * 255.0f + 0.5f);
    }
}

namespace {

// Takes ownership of `loaded` and frees it also when the conversion fails; null is accepted and
// reported as a decoding error.
std::optional<Image> FromSurface(SDL_Surface* loaded, const std::string& what) {
    if (!loaded) {
        Log::Error("image {} could not be decoded: {}", what, IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("image {} could not be converted: {}", what, SDL_GetError());
        return std::nullopt;
    }
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    // SDL may pad rows, so pitch can exceed width * 4. Copying row by row drops the padding.
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(
            &img.pixels[static_cast<size_t>(y) * img.width * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(img.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

// The surface borrows the pixels without copying them, so the image must outlive it and must not
// be resized meanwhile.
SDL_Surface* ToSurface(const Image& img) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.pixels.data()), img.width,
                                              img.height, 32, img.width * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

std::optional<Image> Image::LoadFile(const std::string& path) {
    return FromSurface(IMG_Load(path.c_str()), path);
}

std::optional<Image> Image::Decode(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        return std::nullopt;
    }
    // The 1 makes SDL_image close rw, on failure as well.
    return FromSurface(IMG_Load_RW(rw, 1), "in memory");
}

bool Image::SavePng(const std::string& path) const {
    auto bytes = EncodePng();
    // Encoding is done before the file is touched, so a failed encode leaves an existing file
    // alone.
    return bytes && WriteWholeFileAtomic(path, *bytes);
}

std::optional<std::string> Image::EncodePng() const {
    if (empty()) {
        return std::nullopt;
    }
    SDL_Surface* s = ToSurface(*this);
    if (!s) {
        Log::Error("PNG encoding failed: {}", SDL_GetError());
        return std::nullopt;
    }
    std::string out;
    // Worst case for incompressible pixels: raw size plus row filters and block headers.
    size_t raw = static_cast<size_t>(width) * height * 4;
    // For 100 x 100 pixels: 40000 + 80 + 100 + 65536 = 105716 bytes.
    out.resize(raw + raw / 500 + static_cast<size_t>(height) + 65536);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 leaves rw open, because its position after writing is the length of the PNG.
    int rc = rw ? IMG_SavePNG_RW(s, rw, 0) : -1;
    Sint64 written = rw ? SDL_RWtell(rw) : 0;
    if (rw) {
        SDL_RWclose(rw);
    }
    SDL_FreeSurface(s);
    if (rc != 0 || written <= 0) {
        Log::Error("PNG encoding failed: {}", IMG_GetError());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written));
    return out;
}

Vec4 Sprite::uv() const {
    if (!image || image->width <= 0 || image->height <= 0) {
        return Vec4(0, 0, 1, 1);
    }
    float iw = static_cast<float>(image->width);
    float ih = static_cast<float>(image->height);
    // With x = 32 and width = 16 in an image 64 pixels wide, u runs from 0.5 to 0.75.
    return Vec4(x / iw, y / ih, (x + width) / iw, (y + height) / ih);
}

std::shared_ptr<Sprite> Sprite::FromImage(std::shared_ptr<Image> image, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // Without an image the sprite is still returned, with a size of 0 x 0.
    if (image) {
        s->width = image->width;
        s->height = image->height;
    }
    s->image = std::move(image);
    return s;
}

}  // namespace eng
