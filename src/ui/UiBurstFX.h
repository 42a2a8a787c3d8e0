#pragma once
// UiBurstFX: a short celebration played each time its object is switched on
// (the upgrade buttons' effect: "switch off and on again" replays it). A glow
// swells and fades, rays turn and fade, sparkles fly from the centre out to
// their authored places and fade, and an optional label rises and fades.
// Everything ends transparent; the object may stay active. Authored places,
// scales and colours are read once, on the first enable.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

class UiBurstFX : public eng::Component {
    ENG_COMPONENT(UiBurstFX)

  public:
    eng::Ref<eng::UiImage> glow;
    eng::Ref<eng::UiImage> rays;
    std::vector<eng::Ref<eng::UiImage>> sparkles;
    eng::Ref<eng::Text> label;
    float duration = 0.8f;
    float rise = 90.0f;  // canvas units the label climbs

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Home {
        eng::Vec2 position{0.0f};
        eng::Vec3 scale{1.0f};
        float alpha = 1.0f;
    };
    void Remember();
    void KillAll();
    std::vector<Home> homes_;  // glow, rays, label, then the sparkles
    bool remembered_ = false;
};
