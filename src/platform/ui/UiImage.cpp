/*
 * Builds the mesh of an image: a whole quad, a bordered grid of up to nine quads, a cropped quad
 * or a radial fan. OnPopulateMesh settles the rectangle first, including any aspect correction,
 * and then derives texture coordinates from that final rectangle before branching on the type.
 * Radial fills end in AddSector, which uses RayExit to find where the sweep meets the border. The
 * remaining methods report the sprite's pixel size to layout and detect changes to the drawing
 * inputs.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"

namespace eng {

// When reading, the JSON library maps an unknown name to the first pair, so the first entry of
// each table doubles as its fallback.
NLOHMANN_JSON_SERIALIZE_ENUM(ImageType, {{ImageType::Simple, "Simple"},
                                         {ImageType::Sliced, "Sliced"},
                                         {ImageType::Tiled, "Tiled"},
                                         {ImageType::Filled, "Filled"}})
NLOHMANN_JSON_SERIALIZE_ENUM(FillMethod, {{FillMethod::Horizontal, "Horizontal"},
                                          {FillMethod::Vertical, "Vertical"},
                                          {FillMethod::Radial90, "Radial90"},
                                          {FillMethod::Radial180, "Radial180"},
                                          {FillMethod::Radial360, "Radial360"}})

namespace {

// Maps points of `r` onto the sprite's UV rectangle (v from the image top).
struct UvMap {
    UiRect r;
    Vec4 uv;
    // A side of zero length maps to the start of the range instead of dividing by zero. uv.w
    // belongs to the bottom edge and uv.y to the top, which turns the image's downward v into the
    // UI's upward y.
    Vec2 operator()(Vec2 p) const {
        float tx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
        float ty = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
        return Vec2(uv.x + (uv.z - uv.x) * tx, uv.w + (uv.y - uv.w) * ty);
    }
};

void AddRectQuad(VertexHelper& vh, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c) {
    // uvLo belongs to the bottom-left corner, uvHi to the top-right.
    UiVertex q[4] = {{{lo.x, lo.y}, c, {uvLo.x, uvLo.y}},
                     {{lo.x, hi.y}, c, {uvLo.x, uvHi.y}},
                     {{hi.x, hi.y}, c, {uvHi.x, uvHi.y}},
                     {{hi.x, lo.y}, c, {uvHi.x, uvLo.y}}};
    vh.AddUIVertexQuad(q);
}

// Where a ray from `c` at `angle` (radians) leaves rectangle `r`.
Vec2 RayExit(const UiRect& r, Vec2 c, float angle) {
    Vec2 d(std::cos(angle), std::sin(angle));
    // Starts beyond any edge, then takes the nearer of the vertical and horizontal exits. From the
    // middle of the unit square, angle 0 gives t 0.5 and the point (1, 0.5).
    float t = 1e30f;
    // The threshold treats nearly axis-parallel rays as parallel. In floats the cosine of 90
    // degrees is about -4e-8, and without the threshold a ray going up from the bottom-left corner
    // would leave through the left edge at distance 0.
    if (d.x > 1e-6f) {
        t = std::min(t, (r.x + r.width - c.x) / d.x);
    } else if (d.x < -1e-6f) {
        t = std::min(t, (r.x - c.x) / d.x);
    }
    if (d.y > 1e-6f) {
        t = std::min(t, (r.y + r.height - c.y) / d.y);
    } else if (d.y < -1e-6f) {
        t = std::min(t, (r.y - c.y) / d.y);
    }
    return c + d * std::max(0.0f, t);
}

// The part of `r` swept from `start` by `sweep` radians (negative: clockwise)
// around `c`, as a triangle fan. Angles are taken in the rectangle's unit
// square, so half a radial fill is half the image whatever its shape.
void AddSector(VertexHelper& vh, const UiRect& r, Vec2 c, float start, float sweep,
               const UvMap& map, const Color& color) {
    // Also keeps the division by the rectangle's size below from meeting a zero.
    if (std::fabs(sweep) < 1e-5f || r.width <= 0.0f || r.height <= 0.0f) {
        return;
    }
    const UiRect unit{0, 0, 1, 1};
    Vec2 uc = (c - r.min()) / r.size();
    auto toRect = [&r](Vec2 u) { return r.min() + u * r.size(); };
    std::vector<float> angles{start};
    const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<float> inside;
    // Corners passed by the sweep need their own fan vertices; otherwise a triangle would cut
    // straight across them.
    for (const Vec2& k : corners) {
        Vec2 d = k - uc;
        // A centre lying on this corner, as in a Radial90 fill, has no direction towards it.
        if (glm::length(d) < 1e-4f) {
            continue;
        }
        float a = std::atan2(d.y, d.x);
        // Distance along the sweep from `start`, in 0..2pi.
        float rel = std::fmod(sweep > 0 ? a - start : start - a, 2.0f * Mathf::PI);
        // fmod keeps the sign of its input. Sweeping clockwise from 0, a corner at 90 degrees
        // yields -90 and becomes 270, so a 90-degree sweep correctly leaves it out.
        if (rel < 0) {
            rel += 2.0f * Mathf::PI;
        }
        // Corners level with the start or end are dropped, since those angles are added anyway and
        // would give empty triangles.
        if (rel > 1e-4f && rel < std::fabs(sweep) - 1e-4f) {
            inside.push_back(rel);
        }
    }
    // The corners were visited in a fixed order, but the fan needs them in sweep order.
    std::sort(inside.begin(), inside.end());
    for (float rel : inside) {
        angles.push_back(sweep > 0 ? start + rel : start - rel);
    }
    angles.push_back(start + sweep);
    // Indices count from the vertices already in the helper, so the fan can follow other geometry.
    int centre = vh.currentVertCount();
    vh.AddVert(c, color, map(c));
    for (float a : angles) {
        Vec2 p = toRect(RayExit(unit, uc, a));
        vh.AddVert(p, color, map(p));
    }
    // Border vertices follow the centre directly, so border vertex i is centre + i. Three angles
    // give two triangles, (0, 1, 2) and (0, 2, 3) counted from the centre.
    for (size_t i = 1; i < angles.size(); ++i) {
        vh.AddTriangle(centre, centre + static_cast<int>(i), centre + static_cast<int>(i) + 1);
    }
}

}  // namespace

bool UiImage::MeshInputsChanged() {
    // Records the sprite's contents besides its address, so editing the same sprite object in
    // place also counts as a change.
    Seen now{color,
             sprite.get(),
             sprite ? sprite->image.get() : nullptr,
             sprite ? sprite->uv() : Vec4(0.0f),
             sprite ? sprite->border : Vec4(0.0f),
             sprite ? sprite->width : 0,
             sprite ? sprite->height : 0,
             type,
             fillMethod,
             fillOrigin,
             fillAmount,
             fillClockwise,
             preserveAspect};
    return Exchange(seen_, now);
}

LayoutSizes UiImage::GetLayoutSizes(int axis) {
    float size = 0.0f;
    if (sprite) {
        size = static_cast<float>(axis == 0 ? sprite->width : sprite->height);
    }
    // Without a sprite the image asks for no space of its own.
    return LayoutSizes{0.0f, size, -1.0f};
}

void UiImage::AddLayoutInputs(LayoutInputs& inputs) const {
    // The pointer notices a swapped sprite, and the sizes notice one resized in place.
    inputs.Add(static_cast<const void*>(sprite.get()));
    inputs.Add(sprite ? sprite->width : 0);
    inputs.Add(sprite ? sprite->height : 0);
}

// Changes only sizeDelta, so the rectangle follows at the next layout. Does nothing without a
// sprite.
void UiImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (rt && sprite) {
        rt->SetSizeWithCurrentAnchors(0, static_cast<float>(sprite->width));
        rt->SetSizeWithCurrentAnchors(1, static_cast<float>(sprite->height));
    }
}

void UiImage::OnPopulateMesh(VertexHelper& vh) {
    UiRect r = GetPixelAdjustedRect();
    Vec4 uv = sprite ? sprite->uv() : Vec4(0, 0, 1, 1);
    if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && r.width > 0 &&
        r.height > 0 && type != ImageType::Sliced) {
        float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        float rectAspect = r.width / r.height;
        // Shrink one side around the pivot (the rect origin is the pivot).
        if (rectAspect > spriteAspect) {
            float w = r.height * spriteAspect;
            // A centred 200 x 100 rectangle with a square sprite gets w 100 and pivotX 0.5, so x
            // moves from -100 to -50 and the pivot stays put.
            float pivotX = -r.x / r.width;
            r.x += (r.width - w) * pivotX;
            r.width = w;
        } else {
            float h = r.width / spriteAspect;
            float pivotY = -r.y / r.height;
            r.y += (r.height - h) * pivotY;
            r.height = h;
        }
    }
    // Built after the aspect correction, so the whole sprite spans the reduced rectangle.
    UvMap map{r, uv};
    const Color& c = color;
    if (type == ImageType::Sliced && sprite && sprite->border != Vec4(0.0f)) {
        // border: left, bottom, right, top (pixels)
        Vec4 b = glm::max(sprite->border, Vec4(0.0f));
        // Opposite borders shrink together when they don't fit: 30 and 30 in a width of 40 scale
        // by 2/3 to 20 each, leaving the middle column empty.
        float sx = (b.x + b.z > r.width && b.x + b.z > 0) ? r.width / (b.x + b.z) : 1.0f;
        float sy = (b.y + b.w > r.height && b.y + b.w > 0) ? r.height / (b.y + b.w) : 1.0f;
        float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
        float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
        float sw = static_cast<float>(std::max(1, sprite->width));
        float sh = static_cast<float>(std::max(1, sprite->height));
        // Uses the unscaled borders, so a squeezed border still shows its full part of the sprite.
        // A 10-pixel border on a 100-pixel sprite covers a tenth of the UV range.
        float us[4] = {uv.x, uv.x + (uv.z - uv.x) * b.x / sw, uv.z - (uv.z - uv.x) * b.z / sw,
                       uv.z};
        float vs[4] = {uv.w, uv.w + (uv.y - uv.w) * b.y / sh, uv.y - (uv.y - uv.w) * b.w / sh,
                       uv.y};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                // Drops cells without area, such as the column of a zero-width border.
                if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) {
                    continue;
                }
                AddRectQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                            {us[x + 1], vs[y + 1]}, c);
            }
        }
        return;
    }
    if (type != ImageType::Filled) {
        AddRectQuad(vh, r.min(), r.max(), map(r.min()), map(r.max()), c);
        return;
    }
    float amount = Mathf::Clamp01(fillAmount);
    if (!(amount > 0.0f)) {  // also NaN from a broken value
        return;
    }
    // Keeps the value a valid index into the four-entry tables below.
    int origin = std::clamp(fillOrigin, 0, 3);
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
        Vec2 lo = r.min(), hi = r.max();
        // Even origins grow from the left or bottom, odd ones from the right or top.
        if (origin % 2 == 0) {
            hi[axis] = lo[axis] + r.size()[axis] * amount;
        } else {
            lo[axis] = hi[axis] - r.size()[axis] * amount;
        }
        // Mapping the cut corners crops the sprite instead of squeezing it: amount 0.25 shows a
        // quarter of the image at its normal scale.
        AddRectQuad(vh, lo, hi, map(lo), map(hi), c);
        return;
    }
    // Radial fills: the centre, the angle the unfilled sweep starts at
    // (counter-clockwise) and the sweep's extent, per origin.
    Vec2 m = r.center();
    // Chosen so the span opens into the rectangle from each centre. For Radial90, the bottom-left
    // corner covers 0 to 90 degrees and the top-left -90 to 0; for Radial180, the bottom edge
    // covers 0 to 180.
    const float kBase[4] = {0.0f, -90.0f, 180.0f, 90.0f};
    Vec2 centre = m;
    float startDeg = 0.0f, spanDeg = 360.0f;
    if (fillMethod == FillMethod::Radial90) {
        const Vec2 corners[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
        centre = corners[origin];
        startDeg = kBase[origin];
        spanDeg = 90.0f;
    } else if (fillMethod == FillMethod::Radial180) {
        const Vec2 edges[4] = {{m.x, r.y}, {r.x, m.y}, {m.x, r.y + r.height}, {r.x + r.width, m.y}};
        centre = edges[origin];
        startDeg = kBase[origin];
        spanDeg = 180.0f;
    } else {
        const float kEdge[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        // Starts at the origin edge: the shared formula below adds the span back when clockwise.
        startDeg = kEdge[origin] - (fillClockwise ? 360.0f : 0.0f);
    }
    float span = spanDeg * Mathf::Deg2Rad;
    // A clockwise fill begins at the far end of the span and runs back. Radial90 from the
    // bottom-left at amount 0.5 sweeps from 90 down to 45 degrees.
    float start = startDeg * Mathf::Deg2Rad + (fillClockwise ? span : 0.0f);
    AddSector(vh, r, centre, start, (fillClockwise ? -span : span) * amount, map, c);
}

}  // namespace eng

namespace {
// "type" names the component in prefab JSON, so the image type is "imageType" there.
[[maybe_unused]] const bool kUiImageRegistered = eng::ComponentRegistry::Register<eng::UiImage>(
    eng::UiImage::kTypeName,
    {eng::MakeField<eng::UiImage>("color", &eng::UiImage::color),
     eng::MakeField<eng::UiImage>("raycastTarget", &eng::UiImage::raycastTarget),
     eng::MakeField<eng::UiImage>("sprite", &eng::UiImage::sprite),
     eng::MakeField<eng::UiImage>("imageType", &eng::UiImage::type),
     eng::MakeField<eng::UiImage>("fillMethod", &eng::UiImage::fillMethod),
     eng::MakeField<eng::UiImage>("fillOrigin", &eng::UiImage::fillOrigin),
     eng::MakeField<eng::UiImage>("fillAmount", &eng::UiImage::fillAmount),
     eng::MakeField<eng::UiImage>("fillClockwise", &eng::UiImage::fillClockwise),
     eng::MakeField<eng::UiImage>("preserveAspect", &eng::UiImage::preserveAspect)});
}  // namespace
