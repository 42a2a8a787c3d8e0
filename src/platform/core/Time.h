#pragma once
// The current engine's clocks, for game code. See Engine.h for when each moves.

#include <cstdint>

namespace eng::Time {

// Scaled seconds of this frame (fixedDeltaTime inside FixedUpdate).
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
// Scaled seconds since the engine started.
float time();
float unscaledTime();
float realtimeSinceStartup();
float timeScale();
void SetTimeScale(float scale);
int64_t frameCount();

}  // namespace eng::Time

namespace eng::Screen {
int width();
int height();
}  // namespace eng::Screen
