#pragma once
// Text: a UI label in the UI font (Latin and Chinese), see Font.h.
//
// fontSize is in canvas units; glyphs are rasterised at the canvas's screen
// scale so they stay sharp. With `wrap` lines break to the rectangle's width:
// Latin text at spaces (a word longer than a line breaks inside), Chinese,
// Japanese and Korean text between any two characters, except before closing
// punctuation such as "，" and "。". "\n" always breaks. Lines stack from
// the alignment's edge and may overflow the rectangle vertically. With
// `bestFit` the size is the largest in minSize..maxSize whose lines fit the
// rectangle (minSize when none does).
//
// Outline and shadow: with outlineWidth > 0 the glyphs are drawn first in
// outlineColor, offset outlineWidth canvas units around them (8 to 16 copies,
// more for wider outlines), then in `color` on top; with a non-zero
// shadowOffset (canvas units, y up) the whole text (outline included) is
// drawn once more behind, offset, in shadowColor. Copies overlap, so a
// translucent outline or shadow reads darker than its alpha. Both take the
// text colour's alpha, so fading the text fades them. Layout and size are
// those of the plain text.
//
// In a layout its preferred width is PreferredSize().x (one line per "\n")
// and its preferred height that of its lines at its current width (with
// `wrap`), at fontSize; its minimum is 0.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"

namespace eng {

struct TextLayout {
    struct Quad {
        Vec2 min{0.0f}, max{0.0f};  // local space, y up
        Vec4 uv{0.0f};
        int page = -1;
    };
    struct Line {
        int firstChar = 0;  // index into the decoded code points
        int charCount = 0;
        float width = 0.0f;  // canvas units, trailing spaces excluded
    };
    std::vector<Quad> quads;
    std::vector<Line> lines;
    int fontSize = 0;  // the size used (best fit may change it)
    float lineHeight = 0.0f;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // lines x line height
};

class Text : public Graphic, public ILayoutElement {
    ENG_COMPONENT(Text)

  public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bold = false;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // canvas units; 0: no outline
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 shadowOffset{0.0f};  // canvas units, y up; (0, 0): no shadow

    Text() { raycastTarget = false; }

    void OnPopulateMesh(VertexHelper& vh) override;
    bool MeshInputsChanged() override;
    // Layout for the current rectangle and canvas scale (cached until an input changes).
    const TextLayout& Layout();
    // Width and height the text needs on one line per "\n" at fontSize.
    Vec2 PreferredSize();
    // Height of its lines at fontSize when wrapped to `width`.
    float PreferredHeight(float width);

    LayoutSizes GetLayoutSizes(int axis) override;
    void AddLayoutInputs(LayoutInputs& inputs) const override;

  private:
    // What the lines' size depends on.
    struct SizeKey {
        std::string text;
        int fontSize;
        bool bold;
        float lineSpacing, scale, width;
        bool operator==(const SizeKey&) const = default;
    };
    struct Seen {
        Color color;
        int fontSize, minSize, maxSize;
        bool wrap, bold, bestFit;
        float lineSpacing;
        TextAnchor alignment;
        float scale;
        Color outlineColor;
        float outlineWidth;
        Color shadowColor;
        Vec2 shadowOffset;
        bool operator==(const Seen&) const = default;
    };
    // Offsets of the outline copies in canvas units (empty without an outline).
    std::vector<Vec2> OutlineOffsets() const;
    float CanvasScale() const;
    std::optional<Seen> seen_;
    std::string seenText_;
    std::optional<SizeKey> preferredKey_, heightKey_;
    Vec2 preferred_{0.0f};
    float height_ = 0.0f;
    struct Key {
        std::string text;
        int fontSize, minSize, maxSize;
        bool wrap, bold, bestFit;
        float lineSpacing;
        TextAnchor alignment;
        float width, height, scale;
        bool operator==(const Key&) const = default;
    };
    TextLayout Build(int size, float scale, const UiRect& r, bool doWrap) const;
    Key key_{};
    bool hasLayout_ = false;
    TextLayout layout_;
};

}  // namespace eng
