#include "platform/core/Random.h"

#include "platform/core/Clock.h"

namespace eng {

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float Rng::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Rng::Value() {
    // 24 random bits give every float step in [0, 1], both ends included.
    return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1);
}

Vec3 Rng::InsideUnitSphere() {
    for (;;) {
        Vec3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(v, v) <= 1.0f) {
            return v;
        }
    }
}

Vec3 Rng::OnUnitSphere() {
    for (;;) {
        Vec3 v = InsideUnitSphere();
        float len = glm::length(v);
        if (len > 1e-3f) {
            return v / len;
        }
    }
}

Vec2 Rng::InsideUnitCircle() {
    for (;;) {
        Vec2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(v, v) <= 1.0f) {
            return v;
        }
    }
}

namespace Random {
namespace {
std::optional<uint64_t> g_fixedTimeSeed;
uint64_t g_timeSeedCount = 0;
}  // namespace

Rng& General() {
    static Rng rng(static_cast<uint64_t>(Clock::Current().NowMs()));
    return rng;
}

void Seed(uint64_t seed) {
    General().Seed(seed);
}

Rng SeededFromTime() {
    if (g_fixedTimeSeed) {
        return Rng(*g_fixedTimeSeed * 0x9E3779B97F4A7C15ull + (++g_timeSeedCount));
    }
    return Rng(static_cast<uint64_t>(Clock::Current().NowMs()));
}

void SetFixedTimeSeed(std::optional<uint64_t> seed) {
    g_fixedTimeSeed = seed;
    g_timeSeedCount = 0;
}
}  // namespace Random

}  // namespace eng
