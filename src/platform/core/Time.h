#pragma once
// The current engine's clocks, for game code. See Engine.h for when each moves.
//
// The readers are inline loads of a snapshot that the running engine keeps up
// to date (at the start of each frame, around each fixed step and on
// SetTimeScale), so a component may read them every Update for nothing.
// Without an engine they read zero (timeScale one). Main thread only.

#include <cstdint>

namespace eng {

namespace detail {
// Written only by the Engine.
struct FrameClock {
    float deltaTime = 0.0f;  // fixedDeltaTime inside a fixed step
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;  // the fixed clock inside a fixed step
    double unscaledTime = 0.0;
    int64_t frameCount = 0;
};
inline FrameClock g_frameClock;
}  // namespace detail

namespace Time {

// Scaled seconds of this frame (fixedDeltaTime inside FixedUpdate).
inline float deltaTime() {
    return detail::g_frameClock.deltaTime;
}
inline float unscaledDeltaTime() {
    return detail::g_frameClock.unscaledDeltaTime;
}
inline float fixedDeltaTime() {
    return detail::g_frameClock.fixedDeltaTime;
}
// Scaled seconds since the engine started.
inline float time() {
    return static_cast<float>(detail::g_frameClock.time);
}
inline float unscaledTime() {
    return static_cast<float>(detail::g_frameClock.unscaledTime);
}
inline float realtimeSinceStartup() {
    return static_cast<float>(detail::g_frameClock.unscaledTime);
}
inline float timeScale() {
    return detail::g_frameClock.timeScale;
}
void SetTimeScale(float scale);
inline int64_t frameCount() {
    return detail::g_frameClock.frameCount;
}

}  // namespace Time

namespace Screen {
int width();
int height();
}  // namespace Screen

}  // namespace eng
