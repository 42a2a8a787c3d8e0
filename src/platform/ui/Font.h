#pragma once
// Font: the one UI typeface, rasterised on demand into glyph atlas pages
// (eng::Image, white with the glyph in alpha) that texts draw from.
//
// The face is the file named by the setting "font_path", else the system's
// WenQuanYi Micro Hei (Latin and Chinese) found through fontconfig, else any
// Chinese-capable sans face fontconfig offers. Without any, texts log once
// and draw nothing. Sizes are pixels. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/storage/Image.h"

namespace eng {

struct Glyph {
    bool valid = false;    // false: nothing to draw (space, or no font)
    int page = -1;         // atlas page index
    Vec4 uv{0.0f};         // u0, v0, u1, v1 (v from the top)
    Vec2 offset{0.0f};     // bitmap top-left from (pen x, line top), pixels, y down
    Vec2 size{0.0f};       // bitmap size, pixels
    float advance = 0.0f;  // pen advance, pixels
};

struct FontMetrics {
    float ascent = 0.0f;    // pixels above the baseline
    float height = 0.0f;    // ascent + descent
    float lineSkip = 0.0f;  // baseline to baseline
};

class Font {
  public:
    static Font& Instance();
    ~Font();

    bool available();
    const std::string& path();
    FontMetrics Metrics(int pixelSize, bool bold);
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold);
    std::shared_ptr<Image> Page(int index) const;
    int pageCount() const;

    static constexpr int kPageSize = 1024;

  private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// UTF-8 to code points; broken sequences become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace eng
