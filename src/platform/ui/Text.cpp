/*
 * Breaks UTF-8 text into lines, places a quad per drawable glyph and emits the quads with their
 * shadow and outline copies. Build does all measuring and placing; Layout caches its result for
 * drawing, while PreferredSize and PreferredHeight keep their own caches for measurements at
 * fontSize. OnPopulateMesh draws from the layout that Layout returns. Glyphs are measured in
 * screen pixels and converted back to canvas units, so the canvas scale is part of each cache key.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

namespace eng {

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
    static constexpr char32_t kClosing[] = {U'，', U'。', U'、', U'！', U'？', U'：', U'；', U'）',
                                            U'」', U'』', U'】', U'》', U'〉', U'…',  U'·',  U',',
                                            U'.',  U'!',  U'?',  U':',  U';',  U')'};
    for (char32_t k : kClosing) {
        if (c == k) {
            return true;
        }
    }
    return false;
}

// Punctuation that must not end a line.
bool IsOpening(char32_t c) {
    return c == U'（' || c == U'「' || c == U'『' || c == U'【' || c == U'《' || c == U'〈' ||
           c == U'(';
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// May a line break between `a` and `b`?
bool BreakBetween(char32_t a, char32_t b) {
    // The prohibitions come first so they win over the CJK rule: no break falls between a Chinese
    // character and a following "。". Refusing a break before a space puts the break after the last
    // space of a run.
    if (IsClosing(b) || IsSpace(b) || IsOpening(a)) {
        return false;
    }
    return IsSpace(a) || IsCjk(a) || IsCjk(b);
}

}  // namespace

// First splits the text into lines using per-character advances, then aligns the lines in `r` and
// places the glyphs. `scale` must be above zero, which the callers ensure.
TextLayout Text::Build(int size, float scale, const UiRect& r, bool doWrap) const {
    TextLayout out;
    out.fontSize = size;
    Font& font = Font::Instance();
    // Size 14 at scale 1.5 rasterises at 21 pixels; multiplying by inv brings the metrics back to
    // canvas units.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    float inv = 1.0f / scale;
    FontMetrics m = font.Metrics(px, bold);
    out.lineHeight = m.lineSkip * inv * lineSpacing;
    std::u32string cps = DecodeUtf8(text);
    const size_t n = cps.size();
    // Indexed by code point, like the lines, so wrapping and placing use the same advances.
    std::vector<float> adv(n);
    for (size_t i = 0; i < n; ++i) {
        adv[i] = cps[i] == U'\n' ? 0.0f : font.GetGlyph(cps[i], px, bold).advance * inv;
    }
    auto pushLine = [&](size_t from, size_t to) {
        float w = 0.0f;
        size_t end = to;
        // Trailing spaces stay in the line's character count but not in its width, so right and
        // centre alignment follow the visible text.
        while (end > from && IsSpace(cps[end - 1])) {
            --end;
        }
        for (size_t k = from; k < end; ++k) {
            w += adv[k];
        }
        out.lines.push_back({static_cast<int>(from), static_cast<int>(to - from), w});
        out.width = std::max(out.width, w);
    };
    // The small slack keeps rounding from wrapping text whose box is exactly as wide as the text.
    const float maxWidth = r.width + 0.01f;
    size_t start = 0;
    size_t breakAt = 0;  // 0: no break opportunity on this line yet
    float width = 0.0f;
    for (size_t i = 0; i < n;) {
        char32_t c = cps[i];
        if (c == U'\n') {
            pushLine(start, i);
            start = ++i;
            width = 0.0f;
            breakAt = 0;
            continue;
        }
        if (i > start && BreakBetween(cps[i - 1], c)) {
            breakAt = i;
        }
        // Requiring i > start puts at least one character on each wrapped line, so the loop
        // advances even when the box is narrower than a glyph. A space never triggers a wrap; it
        // may hang past the edge.
        if (doWrap && i > start && !IsSpace(c) && width + adv[i] > maxWidth) {
            // If the "r" of "hello world" overflows, breakAt is 6 and the line takes "hello ".
            // With no break opportunity the word is split before the overflowing character.
            size_t end = breakAt > start ? breakAt : i;
            pushLine(start, end);
            start = end;
            while (start < n && IsSpace(cps[start])) {
                ++start;
            }
            // Goes back to the break, because the characters after it were measured as part of the
            // previous line.
            i = start;
            width = 0.0f;
            breakAt = 0;
            continue;
        }
        width += adv[i];
        ++i;
    }
    // Empty text still gets one line, so it has a height, and a trailing newline opens an empty
    // last line: "a\n" makes two.
    if (start < n || out.lines.empty() || (n > 0 && cps[n - 1] == U'\n')) {
        pushLine(start, n);
    }
    out.height = out.lineHeight * static_cast<float>(out.lines.size());

    int a = static_cast<int>(alignment);
    // Relies on the enum's order, three columns per row: MiddleRight is 5, giving fx 1 and fy 0.5.
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    // Text taller than the box overflows downward when upper-aligned, equally both ways in the
    // middle, and upward when lower-aligned.
    float top = r.y + r.height - (r.height - out.height) * fy;
    for (size_t li = 0; li < out.lines.size(); ++li) {
        const TextLayout::Line& line = out.lines[li];
        float pen = r.x + (r.width - line.width) * fx;
        float lineTop = top - static_cast<float>(li) * out.lineHeight;
        for (int k = 0; k < line.charCount; ++k) {
            size_t idx = static_cast<size_t>(line.firstChar + k);
            const Glyph& g = font.GetGlyph(cps[idx], px, bold);
            if (g.valid) {
                Vec2 tl(pen + g.offset.x * inv, lineTop - g.offset.y * inv);
                TextLayout::Quad q;
                q.min = Vec2(tl.x, tl.y - g.size.y * inv);
                q.max = Vec2(tl.x + g.size.x * inv, tl.y);
                q.uv = g.uv;
                q.page = g.page;
                out.quads.push_back(q);
            }
            // Advances for glyphs without a quad too, so they still take up their width.
            pen += adv[idx];
        }
    }
    return out;
}

const TextLayout& Text::Layout() {
    UiRect r = GetPixelAdjustedRect();
    Canvas* c = canvas();
    float scale = c ? c->scaleFactor() : 1.0f;
    // Written as a negation so that NaN also falls back to 1; Build divides by the scale.
    if (!(scale > 0.0f)) {
        scale = 1.0f;
    }
    Key key{text,    fontSize,    minSize,   maxSize, wrap,     bold,
            bestFit, lineSpacing, alignment, r.width, r.height, scale};
    if (hasLayout_ && key == key_) {
        return layout_;
    }
    // Binary search that treats every size above a failing one as failing. For 10 to 40 it tries
    // 25, then 33 if that fits or 17 if not. Swapped limits are put in order, and `best` starts at
    // the lower one for when nothing fits.
    if (bestFit) {
        int lo = std::max(1, std::min(minSize, maxSize)),
            hi = std::max(1, std::max(minSize, maxSize));
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            TextLayout t = Build(mid, scale, r, wrap);
            if (t.height <= r.height + 0.01f && t.width <= r.width + 0.01f) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        layout_ = Build(best, scale, r, wrap);
    } else {
        layout_ = Build(std::max(1, fontSize), scale, r, wrap);
    }
    key_ = std::move(key);
    hasLayout_ = true;
    return layout_;
}

float Text::CanvasScale() const {
    Canvas* c = canvas();
    float scale = c ? c->scaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

Vec2 Text::PreferredSize() {
    float scale = CanvasScale();
    SizeKey key{text, fontSize, bold, lineSpacing, scale, 0.0f};
    if (!preferredKey_ || !(*preferredKey_ == key)) {
        // Only the totals are used, so an empty rectangle is enough; alignment moves glyphs
        // without changing the totals and stays out of the key.
        TextLayout t = Build(std::max(1, fontSize), scale, UiRect{}, false);
        preferred_ = Vec2(t.width, t.height);
        preferredKey_ = std::move(key);
    }
    return preferred_;
}

// Holds one result, so asking for alternating widths builds the lines again each time.
float Text::PreferredHeight(float width) {
    float scale = CanvasScale();
    SizeKey key{text, fontSize, bold, lineSpacing, scale, width};
    if (!heightKey_ || !(*heightKey_ == key)) {
        height_ = Build(std::max(1, fontSize), scale, UiRect{0, 0, width, 0}, true).height;
        heightKey_ = std::move(key);
    }
    return height_;
}

LayoutSizes Text::GetLayoutSizes(int axis) {
    if (axis == 0) {
        return LayoutSizes{0.0f, PreferredSize().x, -1.0f};
    }
    // Wrapped height is measured at the rectangle's present width, so the width has to be settled
    // before this axis is asked for.
    float h = wrap ? PreferredHeight(GetPixelAdjustedRect().width) : PreferredSize().y;
    return LayoutSizes{0.0f, h, -1.0f};
}

// Alignment, colours and the best-fit limits are left out because the preferred sizes don't depend
// on them.
void Text::AddLayoutInputs(LayoutInputs& inputs) const {
    inputs.Add(std::string_view(text));
    inputs.Add(fontSize);
    inputs.Add(bold);
    inputs.Add(wrap);
    inputs.Add(lineSpacing);
    inputs.Add(CanvasScale());
}

bool Text::MeshInputsChanged() {
    Seen now{color,        fontSize,     minSize,     maxSize,     wrap,
             bold,         bestFit,      lineSpacing, alignment,   CanvasScale(),
             outlineColor, outlineWidth, shadowColor, shadowOffset};
    // Both comparisons run on every call, so a style change and a text change in the same frame
    // are reported once, not over two calls.
    bool changed = Exchange(seen_, now);
    if (seenText_ != text) {
        seenText_ = text;  // assigned only on change, so a quiet frame copies nothing
        changed = true;
    }
    return changed;
}

std::vector<Vec2> Text::OutlineOffsets() const {
    std::vector<Vec2> out;
    if (!(outlineWidth > 0.0f)) {
        return out;
    }
    // Enough copies that neighbouring ones still overlap on thin strokes.
    float px = outlineWidth * CanvasScale();
    // The thresholds are in screen pixels: width 3 at scale 2 is 6 pixels and gets 12 copies, 30
    // degrees apart.
    int n = px > 8.0f ? 16 : (px > 4.0f ? 12 : 8);
    for (int k = 0; k < n; ++k) {
        float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        out.emplace_back(std::cos(a) * outlineWidth, std::sin(a) * outlineWidth);
    }
    return out;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const TextLayout& t = Layout();
    Font& font = Font::Instance();
    auto emit = [&](Vec2 off, const Color& c) {
        for (const TextLayout::Quad& q : t.quads) {
            // Set for each quad because glyphs of one text can lie on different pages.
            vh.SetTexture(font.Page(q.page));
            Vec2 lo = q.min + off, hi = q.max + off;
            UiVertex v[4] = {{{lo.x, lo.y}, c, {q.uv.x, q.uv.w}},
                             {{lo.x, hi.y}, c, {q.uv.x, q.uv.y}},
                             {{hi.x, hi.y}, c, {q.uv.z, q.uv.y}},
                             {{hi.x, lo.y}, c, {q.uv.z, q.uv.w}}};
            vh.AddUIVertexQuad(v);
        }
    };
    std::vector<Vec2> ring = OutlineOffsets();
    // Emission order is drawing order: shadow, outline, then the text on top. With an outline, the
    // shadow consists of the shifted ring copies alone.
    if (shadowOffset != Vec2(0.0f)) {
        Color c = shadowColor;
        c.a *= color.a;
        if (ring.empty()) {
            emit(shadowOffset, c);
        }
        for (Vec2 o : ring) {
            emit(shadowOffset + o, c);
        }
    }
    Color oc = outlineColor;
    oc.a *= color.a;
    for (Vec2 o : ring) {
        emit(o, oc);
    }
    emit(Vec2(0.0f), color);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Text, color, raycastTarget, text, fontSize, alignment, wrap, bold,
                       bestFit, minSize, maxSize, lineSpacing, outlineColor, outlineWidth,
                       shadowColor, shadowOffset)
