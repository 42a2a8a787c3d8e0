/*
 * Turns code points into glyphs packed on shared atlas pages. GetGlyph looks in the glyph cache
 * first; on a miss Face opens the font at that size and style, Rasterise draws and crops the
 * glyph, and Place finds room on the last page. Resolve settles the font path on first use, and
 * without a usable face glyphs come back blank and metrics zero. Caches and pages only grow until
 * the singleton is destroyed. DecodeUtf8 touches none of this state.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace eng {

namespace {

std::string FindSystemFont() {
    if (!FcInit()) {
        return "";
    }
    std::string found;
    for (const char* pattern : {"WenQuanYi Micro Hei:lang=zh-cn", "sans-serif:lang=zh-cn"}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
        if (!pat) {
            continue;
        }
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            FcLangSet* langs = nullptr;
            // FcFontMatch returns the closest font it has even when nothing really fits, so the
            // match must itself report Chinese coverage before its file is accepted.
            bool chinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) !=
                               FcLangDifferentLang;
            if (chinese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                // The string belongs to the match pattern, so it is copied before the pattern is
                // destroyed.
                found = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        if (!found.empty()) {
            break;
        }
    }
    // Only needed once, to find the file; frees fontconfig's caches.
    FcFini();
    return found;
}

}  // namespace

struct Font::Impl {
    bool resolved = false;
    bool ttfReady = false;
    bool warned = false;
    std::string path;
    // Keyed by pixel size and bold. A null entry records a face that failed to open.
    std::map<std::pair<int, bool>, TTF_Font*> faces;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::vector<std::shared_ptr<Image>> pages;
    // The free spot on the last page: glyphs fill a shelf from left to right, and shelfHeight is
    // the tallest one on it so far, padding included.
    int cursorX = 0, cursorY = 0, shelfHeight = 0;

    void Resolve() {
        if (resolved) {
            return;
        }
        // Set before the work, so a failed start is neither retried nor logged again.
        resolved = true;
        path = Settings::Current().GetString("font_path", "");
        if (path.empty()) {
            // Only an empty setting leads to the search; a configured file that cannot be opened
            // is not replaced by a system font.
            path = FindSystemFont();
        }
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Log::Error("UI font: SDL_ttf failed to start ({}); texts stay empty", TTF_GetError());
            return;
        }
        ttfReady = true;
        if (path.empty()) {
            Log::Error(
                "UI font: no font_path setting and fontconfig found no Chinese font "
                "(install fonts-wqy-microhei); texts stay empty");
        }
    }

    TTF_Font* Face(int size, bool bold) {
        Resolve();
        if (!ttfReady || path.empty()) {
            return nullptr;
        }
        auto key = std::make_pair(size, bold);
        if (auto it = faces.find(key); it != faces.end()) {
            return it->second;
        }
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), size, 0);
        if (!f) {
            if (!warned) {
                Log::Error("UI font: cannot open '{}' ({}); texts stay empty", path,
                           TTF_GetError());
                warned = true;
            }
        } else if (bold) {
            TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        }
        // A failed open is stored too, so the file is not tried again for this size and style.
        faces[key] = f;
        return f;
    }

    // Space for a w x h bitmap on the last page (or a new one).
    bool Place(int w, int h, int& page, int& x, int& y) {
        constexpr int kPad = 1;
        // The padding counts towards the limit, so the largest bitmap that fits is 1023 pixels on
        // a side. This check comes before the cursor moves, so a refused glyph leaves the shelf as
        // it was.
        if (w + kPad > kPageSize || h + kPad > kPageSize) {
            return false;
        }
        // Starts a new shelf when the row is full: at cursorX 1010 a glyph 20 wide needs 1031 of
        // 1024 pixels, so it goes to x 0 below the tallest glyph of the old shelf.
        if (pages.empty() || cursorX + w + kPad > kPageSize) {
            cursorX = 0;
            cursorY += shelfHeight;
            shelfHeight = 0;
        }
        // Checked after the shelf step because that may have moved cursorY. A tall glyph can also
        // get here in the middle of a shelf; what was left of the old page is then never filled.
        if (pages.empty() || cursorY + h + kPad > kPageSize) {
            pages.push_back(std::make_shared<Image>(kPageSize, kPageSize, Colors::Clear));
            // Colour is white over the whole page from the start, so Rasterise has to write only
            // the alpha byte.
            for (size_t i = 0; i < pages.back()->pixels.size(); i += 4) {
                pages.back()->pixels[i] = pages.back()->pixels[i + 1] =
                    pages.back()->pixels[i + 2] = 255;
            }
            cursorX = cursorY = shelfHeight = 0;
        }
        page = static_cast<int>(pages.size()) - 1;
        x = cursorX;
        y = cursorY;
        cursorX += w + kPad;
        shelfHeight = std::max(shelfHeight, h + kPad);
        return true;
    }

    Glyph Rasterise(TTF_Font* font, char32_t cp) {
        Glyph g;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy,
                               &advance) == 0) {
            g.advance = static_cast<float>(advance);
        }
        // Blanks keep the advance read above but take no atlas space; 0x3000 is the full-width
        // space of Chinese text.
        if (cp == U' ' || cp == U'\t' || cp == U'\n' || cp == 0x3000) {
            return g;
        }
        SDL_Surface* raw =
            TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        if (!raw) {
            return g;
        }
        // RGBA32 fixes the byte order in memory, so alpha is byte 3 on any machine. Rows are
        // stepped by pitch, which may be larger than four times the width.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) {
            return g;
        }
        // Crop to the inked box so the atlas holds no empty margins.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        auto alphaAt = [s](int x, int y) {
            return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
        };
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                if (alphaAt(x, y) != 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        int page = 0, px = 0, py = 0;
        // x1 is still -1 when no pixel had ink. Such a glyph, or one too large for a page, stays
        // invalid but keeps its advance.
        if (x1 >= 0 && Place(x1 - x0 + 1, y1 - y0 + 1, page, px, py)) {
            Image& img = *pages[static_cast<size_t>(page)];
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    size_t o = (static_cast<size_t>(py + y - y0) * kPageSize +
                                static_cast<size_t>(px + x - x0)) *
                               4;
                    img.pixels[o + 3] = alphaAt(x, y);
                }
            }
            img.MarkChanged();
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            float inv = 1.0f / static_cast<float>(kPageSize);
            g.valid = true;
            g.page = page;
            // With px 512 and w 64, u runs from 0.5 to 0.5625.
            g.uv = Vec4(px * inv, py * inv, (px + w) * inv, (py + h) * inv);
            // The cropped margin is kept as the offset, so the ink lands where the uncropped
            // bitmap would have put it.
            g.offset = Vec2(static_cast<float>(x0), static_cast<float>(y0));
            g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        }
        SDL_FreeSurface(s);
        return g;
    }
};

Font& Font::Instance() {
    static Font font;
    return font;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}

Font::~Font() {
    // Faces must be closed before TTF_Quit shuts the library down.
    for (auto& [key, f] : impl_->faces) {
        if (f) {
            TTF_CloseFont(f);
        }
    }
    if (impl_->ttfReady) {
        TTF_Quit();
    }
}

bool Font::available() {
    impl_->Resolve();
    // Opening a face at size 16 is the real test, since a path can name a file that SDL_ttf cannot
    // read.
    return impl_->ttfReady && !impl_->path.empty() && impl_->Face(16, false) != nullptr;
}

const std::string& Font::path() {
    impl_->Resolve();
    return impl_->path;
}

FontMetrics Font::Metrics(int pixelSize, bool bold) {
    FontMetrics m;
    if (TTF_Font* f = impl_->Face(std::max(1, pixelSize), bold)) {
        m.ascent = static_cast<float>(TTF_FontAscent(f));
        m.height = static_cast<float>(TTF_FontHeight(f));
        m.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
    }
    return m;
}

const Glyph& Font::GetGlyph(char32_t cp, int pixelSize, bool bold) {
    pixelSize = std::max(1, pixelSize);
    // Packs the code point from bit 24 up, the size in bits 1 to 23 and bold in bit 0, so
    // different requests never share a key: U+0041 at size 16 in bold gives 0x41000021.
    uint64_t key = (static_cast<uint64_t>(cp) << 24) |
                   (static_cast<uint64_t>(pixelSize & 0x7fffff) << 1) | (bold ? 1u : 0u);
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) {
        return it->second;
    }
    Glyph g;
    if (TTF_Font* f = impl_->Face(pixelSize, bold)) {
        g = impl_->Rasterise(f, cp);
    }
    // Blank results are cached as well. The returned reference stays good while later glyphs are
    // added, because unordered_map does not move its elements when it grows.
    return impl_->glyphs.emplace(key, g).first->second;
}

std::shared_ptr<Image> Font::Page(int index) const {
    if (index < 0 || index >= static_cast<int>(impl_->pages.size())) {
        return nullptr;
    }
    return impl_->pages[static_cast<size_t>(index)];
}

int Font::pageCount() const {
    return static_cast<int>(impl_->pages.size());
}

std::u32string DecodeUtf8(const std::string& text) {
    // The smallest code point that needs 0, 1, 2 or 3 continuation bytes; anything lower in a
    // longer form is overlong and refused.
    static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        bool ok = extra > 0 && i + static_cast<size_t>(extra) < n;
        // The shift leaves the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. C3
        // A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t cp = ok ? static_cast<char32_t>(c & (0x3F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = s[i + static_cast<size_t>(k)];
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Testing ok first matters, because extra is -1 for a bad lead byte and must not index the
        // table. Surrogates and values past 0x10FFFF are refused too.
        ok = ok && cp >= kSmallest[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace eng
