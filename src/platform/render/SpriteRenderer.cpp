/*
 * Computes a sprite quad's local size and corners, and keeps the component listed in the
 * RenderWorld while it is enabled.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RenderWorld.h"

namespace eng {

Vec2 SpriteRenderer::size() const {
    if (!sprite || sprite->pixelsPerUnit <= 0.0f) {
        return Vec2(0.0f);
    }
    return Vec2(static_cast<float>(sprite->width), static_cast<float>(sprite->height)) /
           sprite->pixelsPerUnit;
}

void SpriteRenderer::LocalCorners(Vec3 out[4]) const {
    Vec2 s = size();
    Vec2 pivot = sprite ? sprite->pivot : Vec2(0.5f);
    // The pivot is a fraction of the size, measured from the bottom left: 200x100 pixels at 100
    // per unit give 2x1 units, so a pivot of 0.5, 0.5 puts x0 at -1 and y0 at -0.5.
    float x0 = -pivot.x * s.x;
    float y0 = -pivot.y * s.y;
    out[0] = {x0, y0, 0.0f};
    out[1] = {x0 + s.x, y0, 0.0f};
    out[2] = {x0 + s.x, y0 + s.y, 0.0f};
    out[3] = {x0, y0 + s.y, 0.0f};
}

void SpriteRenderer::OnEnable() {
    RenderWorld::Enroll(this);
}

void SpriteRenderer::OnDisable() {
    RenderWorld::Withdraw(this);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::SpriteRenderer, sprite, color, flipX, flipY, sortingOrder)
