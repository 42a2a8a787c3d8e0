#pragma once
// Easing curves: linear plus the Penner set. Every curve maps 0 to 0 and 1 to 1;
// Back and Elastic overshoot in between.

#include <string_view>

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

namespace detail {
// Every curve, for t strictly between 0 and 1.
float EaseCurve(Ease ease, float t);
}  // namespace detail

// t in [0, 1]; values outside are clamped. Inline, with the curves most tweens
// use written out here (every running tween asks once a frame).
inline float EaseValue(Ease ease, float t) {
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        default:
            return detail::EaseCurve(ease, t);
    }
}
// "Linear", "OutQuad", "InOutCubic"... as written above; false when unknown.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace eng
