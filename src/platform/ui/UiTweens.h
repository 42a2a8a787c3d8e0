#pragma once
// Tween shortcuts for UI components. Each takes the component as its target,
// so DOKill(component) ends it and a destroyed component ends it silently.

#include "platform/tween/Tweens.h"

namespace eng {

class RectTransform;
class CanvasGroup;
class Graphic;
class UiImage;

Tween DOAnchorPos(RectTransform& rt, Vec2 end, float duration);
Tween DOAnchorPosX(RectTransform& rt, float end, float duration);
Tween DOAnchorPosY(RectTransform& rt, float end, float duration);
Tween DOSizeDelta(RectTransform& rt, Vec2 end, float duration);
Tween DOFade(CanvasGroup& group, float end, float duration);
// Images and texts: the alpha of `color`.
Tween DOFade(Graphic& graphic, float end, float duration);
Tween DOColor(Graphic& graphic, Color end, float duration);
Tween DOFillAmount(UiImage& image, float end, float duration);

}  // namespace eng
