/*
 * Expresses the engine's safe area as anchor fractions for a panel and as top and bottom pixel
 * insets.
 */
#include "platform/ui/SafeArea.h"

namespace eng {

void FitToSafeArea(RectTransform& panel) {
    Engine& e = Engine::Current();
    float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    ScreenRect s = e.safeArea();
    panel.anchorMin = Vec2(s.x / w, s.y / h);
    panel.anchorMax = Vec2((s.x + s.width) / w, (s.y + s.height) / h);
    panel.anchoredPosition = Vec2(0.0f);
    panel.sizeDelta = Vec2(0.0f);
}

SafeInsets SafeAreaInsets() {
    Engine& e = Engine::Current();
    ScreenRect s = e.safeArea();
    // Height 1000 with a safe area at y 40, 900 tall, gives top 60 and bottom 40.
    return SafeInsets{static_cast<float>(e.screenHeight()) - (s.y + s.height), s.y};
}

}  // namespace eng
