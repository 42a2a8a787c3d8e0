/*
 * Builds tweens from a getter, a setter, an end value and a duration, and ties each to the
 * component it changes. The getters and setters touch the component's public fields directly, so a
 * new value is seen when something next reads the field.
 */
#include "platform/ui/UiTweens.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace eng {

// The lambdas hold raw pointers: the tween's target is the same component,
// and a tween whose target died never runs again.

Tween DOAnchorPos(RectTransform& rt, Vec2 end, float duration) {
    RectTransform* p = &rt;
    return DOTo([p] { return p->anchoredPosition; },
                [p](const Vec2& v) { p->anchoredPosition = v; }, end, duration)
        .SetTarget(p);
}

Tween DOAnchorPosX(RectTransform& rt, float end, float duration) {
    RectTransform* p = &rt;
    // Writes x and leaves y alone, so a tween on y can run on the same component at the same time.
    return DOTo([p] { return p->anchoredPosition.x; }, [p](float v) { p->anchoredPosition.x = v; },
                end, duration)
        .SetTarget(p);
}

Tween DOAnchorPosY(RectTransform& rt, float end, float duration) {
    RectTransform* p = &rt;
    return DOTo([p] { return p->anchoredPosition.y; }, [p](float v) { p->anchoredPosition.y = v; },
                end, duration)
        .SetTarget(p);
}

Tween DOSizeDelta(RectTransform& rt, Vec2 end, float duration) {
    RectTransform* p = &rt;
    return DOTo([p] { return p->sizeDelta; }, [p](const Vec2& v) { p->sizeDelta = v; }, end,
                duration)
        .SetTarget(p);
}

Tween DOFade(CanvasGroup& group, float end, float duration) {
    CanvasGroup* p = &group;
    return DOTo([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, end, duration)
        .SetTarget(p);
}

Tween DOFade(Graphic& graphic, float end, float duration) {
    Graphic* p = &graphic;
    // Changes alpha and leaves red, green and blue as they are, unlike DOColor, which writes all
    // four channels.
    return DOTo([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, end, duration)
        .SetTarget(p);
}

Tween DOColor(Graphic& graphic, Color end, float duration) {
    Graphic* p = &graphic;
    // The colour is tweened as a Vec4 and converted back on each write.
    return DOTo([p] { return Vec4(p->color); }, [p](const Vec4& v) { p->color = v; }, end, duration)
        .SetTarget(p);
}

Tween DOFillAmount(UiImage& image, float end, float duration) {
    UiImage* p = &image;
    // Clamped on each write as well as at the end value, because an ease may overshoot: 1.1 is
    // stored as 1.
    return DOTo([p] { return p->fillAmount; }, [p](float v) { p->fillAmount = Mathf::Clamp01(v); },
                Mathf::Clamp01(end), duration)
        .SetTarget(p);
}

}  // namespace eng
