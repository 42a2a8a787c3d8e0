#pragma once
// Random numbers. Main thread only.
//
// Two engine streams:
//   Random::General()   gameplay draws (level layout, spawns, outcomes).
//   Random::Cosmetic()  looks only (shakes, particle seeds). Drawing more or fewer
//                       cosmetic numbers never changes what General() yields, so
//                       adding an effect does not change a level.
// Random::Seed (--seed) seeds both streams, each from its own derivation of the seed.
// `Rng` is an independent generator (the level generator seeds one per generation).
//
// Every result is the same on every platform and standard library: the generator
// is xoshiro256** seeded through splitmix64 (both fully defined by their published
// reference code), and ranges are mapped from its raw 64-bit output by our own
// code, never by std::uniform_*_distribution.
//
// Conventions: integer ranges exclude the upper end, float ranges include both.

#include <cstdint>
#include <optional>

#include "platform/core/Math.h"

namespace eng {

class Rng {
  public:
    explicit Rng(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);

    // The raw generator output: 64 uniform bits.
    uint64_t Next();
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive]; minInclusive when the range is empty.
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1], 2^24 evenly spaced steps
    // True with `probability`: never for 0 or less, always for 1 or more.
    bool Chance(float probability);
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Vec2 InsideUnitCircle();

  private:
    uint64_t s_[4];
};

namespace Random {
// The gameplay stream.
Rng& General();
// The stream for looks only; see the top of this file.
Rng& Cosmetic();
// Seeds both streams (differently derived from `seed`).
void Seed(uint64_t seed);

// Shorthands on the gameplay stream.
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
// The seed set by SetFixedTimeSeed (a seeded run), if any.
std::optional<uint64_t> FixedTimeSeed();
}  // namespace Random

}  // namespace eng
