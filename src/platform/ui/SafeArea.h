#pragma once
// Fitting panels to the screen's safe area (Engine::safeArea(): the whole
// window on desktop, minus --safe-area-top pixels at the top when emulating
// a phone notch).

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace eng {

// Anchors `panel` to the safe area, for a panel whose parent covers the
// whole screen (a canvas or a full-screen stretch). Offsets are cleared.
void FitToSafeArea(RectTransform& panel);

// Pixels the safe area leaves out at the top and bottom of the screen.
struct SafeInsets {
    float top = 0.0f;
    float bottom = 0.0f;
};
SafeInsets SafeAreaInsets();

}  // namespace eng
