/*
 * Converts between 4-byte and 3-byte pixels by copying the colour bytes in order; bad input gives
 * an empty image.
 */
#include "sdk/device/RgbImage.h"

namespace tolvo::sdk {

RgbImage RgbImage::FromRgba(const eng::Image& rgba) {
    RgbImage out;
    // The buffer must hold at least width * height pixels, or the loop would read past its end.
    // Widening to size_t first keeps the product from overflowing int.
    if (rgba.empty() || rgba.pixels.size() < static_cast<size_t>(rgba.width) * rgba.height * 4) {
        return out;
    }
    out.width = rgba.width;
    out.height = rgba.height;
    const size_t count = static_cast<size_t>(out.width) * out.height;
    out.pixels.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // Pixel 1 reads bytes 4 to 6 and writes bytes 3 to 5.
        out.pixels[i * 3] = rgba.pixels[i * 4];
        out.pixels[i * 3 + 1] = rgba.pixels[i * 4 + 1];
        out.pixels[i * 3 + 2] = rgba.pixels[i * 4 + 2];
    }
    return out;
}

eng::Image RgbImage::ToImage() const {
    eng::Image out;
    if (empty() || pixels.size() < static_cast<size_t>(width) * height * 3) {
        return out;
    }
    out.width = width;
    out.height = height;
    const size_t count = static_cast<size_t>(width) * height;
    out.pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        out.pixels[i * 4] = pixels[i * 3];
        out.pixels[i * 4 + 1] = pixels[i * 3 + 1];
        out.pixels[i * 4 + 2] = pixels[i * 3 + 2];
        out.pixels[i * 4 + 3] = 255;
    }
    return out;
}

}  // namespace tolvo::sdk
