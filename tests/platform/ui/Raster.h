/*
 * Draws a UI draw list into an image in memory, one triangle after another in list order, so later
 * batches cover earlier ones. Vertex positions are taken directly as pixel coordinates, with no
 * transform between. For a pixel centre inside a triangle, the colour and texture coordinates are
 * blended from the three corners, the colour is multiplied by the texel, and the result is laid
 * over what the image already holds.
 */
#pragma once
// A tiny software rasteriser for UI draw lists (nearest texel, alpha blend,
// clip rectangles), so tests can look at what the GL renderer would show.

#include <algorithm>
#include <cmath>

#include "platform/render/RenderQueue.h"
#include "platform/storage/Image.h"

namespace eng::test {

inline Image Rasterise(const UiDrawList& list, int width, int height,
                       Color background = Colors::Black) {
    Image out(width, height, background);
    for (const UiBatch& b : list.batches) {
        // The test on i + 2 drops an incomplete triangle at the end and makes an empty batch draw
        // nothing.
        for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
            const UiVertex& v0 = list.vertices[list.indices[i]];
            const UiVertex& v1 = list.vertices[list.indices[i + 1]];
            const UiVertex& v2 = list.vertices[list.indices[i + 2]];
            Vec2 lo = glm::min(v0.position, glm::min(v1.position, v2.position));
            Vec2 hi = glm::max(v0.position, glm::max(v1.position, v2.position));
            if (b.clip) {
                lo = glm::max(lo, Vec2(b.clip->x, b.clip->y));
                // The clip holds x, y, width and height, so the far corner is a sum.
                hi = glm::min(hi, Vec2(b.clip->x + b.clip->z, b.clip->y + b.clip->w));
            }
            int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
            int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
            int x1 = std::min(width - 1, static_cast<int>(std::ceil(hi.x)));
            int y1 = std::min(height - 1, static_cast<int>(std::ceil(hi.y)));
            // Twice the signed area of the triangle a, c, p; the sign tells on which side of the
            // line p lies.
            auto edge = [](Vec2 a, Vec2 c, Vec2 p) {
                return (c.x - a.x) * (p.y - a.y) - (c.y - a.y) * (p.x - a.x);
            };
            float area = edge(v0.position, v1.position, v2.position);
            // A triangle with no area covers nothing and would cause a division by zero below.
            if (std::fabs(area) < 1e-6f) {
                continue;
            }
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    Vec2 p(x + 0.5f, y + 0.5f);
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding, so quads need no fixed vertex order.
                    float w0 = edge(v1.position, v2.position, p) / area;
                    float w1 = edge(v2.position, v0.position, p) / area;
                    float w2 = 1.0f - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) {
                        continue;
                    }
                    Color c = v0.color * w0 + v1.color * w1 + v2.color * w2;
                    if (b.texture && !b.texture->empty()) {
                        Vec2 uv = v0.uv * w0 + v1.uv * w1 + v2.uv * w2;
                        // A coordinate of 1.0 on a texture 4 wide gives texel 4, which the clamp
                        // brings back to 3.
                        int tx = std::clamp(static_cast<int>(uv.x * b.texture->width), 0,
                                            b.texture->width - 1);
                        int ty = std::clamp(static_cast<int>(uv.y * b.texture->height), 0,
                                            b.texture->height - 1);
                        c *= b.texture->GetPixel(tx, ty);
                    }
                    Color d = out.GetPixel(x, y);
                    Color blended = Color(Vec3(c) * c.a + Vec3(d) * (1.0f - c.a), 1.0f);
                    out.SetPixel(x, y, blended);
                }
            }
        }
    }
    return out;
}

}  // namespace eng::test
