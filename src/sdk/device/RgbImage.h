#pragma once
// RgbImage: 24-bit RGB pixels, 3 bytes a pixel, rows top to bottom with no
// padding: the format screenshots are handed out in. ToImage() gives the
// engine's RGBA image (opaque) to draw, encode or save it.

#include <cstdint>
#include <vector>

#include "platform/storage/Image.h"

namespace tolvo::sdk {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3

    bool empty() const { return width <= 0 || height <= 0; }
    // The colour channels of `rgba`; its alpha is dropped.
    static RgbImage FromRgba(const eng::Image& rgba);
    // The same pixels with full alpha.
    eng::Image ToImage() const;
};

}  // namespace tolvo::sdk
