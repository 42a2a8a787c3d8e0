#pragma once
// Material: how a surface looks. Materials are shared: every renderer that
// holds the same Material draws with it, so changing its colour recolours them
// all (the colour themes rely on this). To change one object alone, give its
// renderer its own copy (MeshRenderer::material()).
//
// Named materials come from assets/materials/<name>.json, loaded on first use:
//   { "color": "#RRGGBB", "texture": "Images/Stone", "unlit": false,
//     "transparent": false, "emission": "#000000", "smoothness": 0.2 }

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/storage/Image.h"

namespace eng {

class Material : public Object {
  public:
    std::string name;
    Color color = Colors::White;
    std::shared_ptr<Image> texture;  // null: plain colour
    Vec2 textureScale{1.0f, 1.0f};
    Color emission = Colors::Black;
    float smoothness = 0.2f;
    bool unlit = false;        // ignores the light (sky, UI-like surfaces)
    bool transparent = false;  // alpha-blended, drawn after opaque surfaces
    bool additive = false;     // glow effects

    static std::shared_ptr<Material> Create(std::string name, Color color = Colors::White);
    std::shared_ptr<Material> Clone() const;

    // Registered or asset material; nullptr (logged) when unknown.
    static std::shared_ptr<Material> Find(const std::string& name);
    static void Register(const std::string& name, std::shared_ptr<Material> material);
    static void ClearRegistry();
};

}  // namespace eng
