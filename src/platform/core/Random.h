#pragma once
// Random numbers. `Random` is the general source every Part draws from;
// `Rng` is an independent generator (the level generator seeds one from the
// clock for each generation). Main thread only.
//
// Conventions: integer ranges exclude the upper end, float ranges include both.

#include <cstdint>
#include <optional>
#include <random>

#include "platform/core/Math.h"

namespace eng {

class Rng {
  public:
    explicit Rng(uint64_t seed = 0x5eed) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]
    bool Chance(float probability) { return Value() < probability; }
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Vec2 InsideUnitCircle();

  private:
    std::mt19937_64 engine_;
};

namespace Random {
// The general source.
Rng& General();
void Seed(uint64_t seed);
inline int Range(int minInclusive, int maxExclusive) {
    return General().Range(minInclusive, maxExclusive);
}
inline float Range(float minInclusive, float maxInclusive) {
    return General().Range(minInclusive, maxInclusive);
}
inline float Value() {
    return General().Value();
}
inline Vec3 InsideUnitSphere() {
    return General().InsideUnitSphere();
}
inline Vec3 OnUnitSphere() {
    return General().OnUnitSphere();
}
inline Vec2 InsideUnitCircle() {
    return General().InsideUnitCircle();
}

// A generator seeded from the current time in milliseconds. With a fixed seed
// (--seed) the seeds come from that seed instead, so seeded runs repeat.
Rng SeededFromTime();
void SetFixedTimeSeed(std::optional<uint64_t> seed);
}  // namespace Random

}  // namespace eng
