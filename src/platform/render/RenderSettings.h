#pragma once
// RenderSettings: a scene's look (sky colour, ambient light, distance fog) as
// a component, so scene files can set it. While enabled it writes its values
// into the engine's RenderWorld every frame, so tweening its fields works.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class RenderSettings : public Component {
    ENG_COMPONENT(RenderSettings)
  public:
    Color clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};
    bool fog = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;

    void Apply() const;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

}  // namespace eng
