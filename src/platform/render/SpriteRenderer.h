#pragma once
// SpriteRenderer: draws a sprite as a flat textured quad in its object's
// local x/y plane, facing -z like the Quad mesh. Its world size is the
// sprite's pixel size divided by pixelsPerUnit, times the transform's scale;
// the sprite's pivot sits at the object's position. Sprites are unlit,
// alpha-blended and not fogged (a distant backdrop keeps its colours), drawn
// after opaque meshes, lowest sortingOrder first, then far to near.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/storage/Image.h"

namespace eng {

class SpriteRenderer : public Component {
    ENG_COMPONENT(SpriteRenderer)
  public:
    std::shared_ptr<Sprite> sprite;  // null: draws nothing
    Color color = Colors::White;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    // World units before the transform's scale; zero without a sprite.
    Vec2 size() const;
    // Local-space corners: bottom-left, bottom-right, top-right, top-left.
    void LocalCorners(Vec3 out[4]) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
