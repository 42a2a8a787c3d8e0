#pragma once
// Light: a directional light shining along its object's forward axis (+z).
// The renderer lights the scene with the first enabled directional light;
// without one, surfaces get the ambient colour only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

enum class LightType { Directional };

class Light : public Component {
    ENG_COMPONENT(Light)
  public:
    LightType type = LightType::Directional;
    Color color = Colors::White;
    float intensity = 1.0f;

    // The light the renderer uses; nullptr when none is enabled.
    static Light* main();
    // The direction the light travels, in world space.
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
