#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"

namespace eng {
namespace {

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// x*x + y*y + z*z with every rounding spelled out, so a compiler that fuses
// multiply-adds on one platform and not on another cannot flip a rejection.
float LengthSquared(float x, float y, float z) {
    return std::fma(x, x, std::fma(y, y, z * z));
}

}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t state = seed;
    for (uint64_t& word : s_) {
        word = SplitMix64(state);
    }
}

// xoshiro256** 1.0 (Blackman and Vigna).
uint64_t Rng::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

// Lemire's multiply-and-reject on the top 32 bits: exactly uniform, and the
// span of any int range fits in 32 bits, so no 128-bit product is needed.
int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) -
                                                static_cast<int64_t>(minInclusive));
    uint64_t product = (Next() >> 32) * span;
    if (static_cast<uint32_t>(product) < span) {
        const uint32_t span32 = static_cast<uint32_t>(span);
        const uint32_t threshold = static_cast<uint32_t>(0u - span32) % span32;  // 2^32 mod span
        while (static_cast<uint32_t>(product) < threshold) {
            product = (Next() >> 32) * span;
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) +
                            static_cast<int64_t>(product >> 32));
}

float Rng::Range(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) {
        return minInclusive;
    }
    const float v = Value();
    const float span = maxInclusive - minInclusive;
    // fma rounds once wherever it runs; a plain a * b + c may or may not be fused.
    const float r = std::isfinite(span)
                        ? std::fma(span, v, minInclusive)
                        : std::fma(v, maxInclusive, std::fma(-v, minInclusive, minInclusive));
    return std::clamp(r, minInclusive, maxInclusive);
}

float Rng::Value() {
    // 24 random bits give every float step in [0, 1], both ends included.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

bool Rng::Chance(float probability) {
    // Half-open [0, 1) here, so a probability of 1 always hits.
    return static_cast<float>(Next() >> 40) * 0x1p-24f < probability;
}

// Each coordinate is drawn in its own statement: the order in which a
// constructor's arguments are evaluated differs between compilers.
Vec3 Rng::InsideUnitSphere() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        if (LengthSquared(x, y, z) <= 1.0f) {
            return Vec3(x, y, z);
        }
    }
}

Vec3 Rng::OnUnitSphere() {
    for (;;) {
        const Vec3 v = InsideUnitSphere();
        const float lengthSquared = LengthSquared(v.x, v.y, v.z);
        if (lengthSquared > 1e-6f) {
            const float length = std::sqrt(lengthSquared);
            return Vec3(v.x / length, v.y / length, v.z / length);
        }
    }
}

Vec2 Rng::InsideUnitCircle() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (LengthSquared(x, y, 0.0f) <= 1.0f) {
            return Vec2(x, y);
        }
    }
}

namespace Random {
namespace {
std::optional<uint64_t> g_fixedTimeSeed;
uint64_t g_timeSeedCount = 0;

uint64_t ClockSeed() {
    return static_cast<uint64_t>(Clock::Current().NowMs());
}

// The cosmetic stream's seed: same input, unrelated sequence.
uint64_t CosmeticSeed(uint64_t seed) {
    return seed ^ 0x636F736D65746963ull;  // "cosmetic"
}
}  // namespace

Rng& General() {
    static Rng rng(ClockSeed());
    return rng;
}

Rng& Cosmetic() {
    static Rng rng(CosmeticSeed(ClockSeed()));
    return rng;
}

void Seed(uint64_t seed) {
    General().Seed(seed);
    Cosmetic().Seed(CosmeticSeed(seed));
}

Rng SeededFromTime() {
    if (g_fixedTimeSeed) {
        return Rng(*g_fixedTimeSeed * 0x9E3779B97F4A7C15ull + (++g_timeSeedCount));
    }
    return Rng(ClockSeed());
}

void SetFixedTimeSeed(std::optional<uint64_t> seed) {
    g_fixedTimeSeed = seed;
    g_timeSeedCount = 0;
}

std::optional<uint64_t> FixedTimeSeed() {
    return g_fixedTimeSeed;
}
}  // namespace Random

}  // namespace eng
