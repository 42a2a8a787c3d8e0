/*
 * Pins down the random generator and the two shared streams built on it. One test replays a seed
 * against fixed numbers, the next checks the edges of the range mappings, and the last two compare
 * vectors of raw draws taken from the shared streams. The golden and stream tests rest on draw
 * order: a draw moves its stream on, so an extra or missing one shifts what follows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

// A seed means the same game on every platform: these numbers were computed
// from the published algorithms (splitmix64 seeding, xoshiro256**) and our range
// mappings by an independent implementation. Any change of generator, mapping
// or standard library shows up here.
TEST(Random, SeededGeneratorYieldsTheGoldenSequence) {
    Rng raw(42);
    const uint64_t expectedRaw[] = {0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull,
                                    0xae17533239e499a1ull, 0xecb8ad4703b360a1ull};
    for (uint64_t want : expectedRaw) {
        EXPECT_EQ(raw.Next(), want);
    }

    // This one generator serves the rest of the test, so the order of the calls is part of the
    // expected data: a draw added here changes the numbers after it.
    Rng rng(42);
    std::vector<int> ints;
    for (int i = 0; i < 10; ++i) {
        ints.push_back(rng.Range(0, 100));
    }
    for (int i = 0; i < 4; ++i) {
        ints.push_back(rng.Range(-1000, 1000));
    }
    EXPECT_EQ(ints,
              (std::vector<int>{8, 37, 68, 92, 99, 76, 71, 85, 76, 58, 364, -419, 602, -358}));

    // Hex literals give the exact float values, so the equality check below involves no decimal
    // rounding.
    const float expectedFloats[] = {
        0x1.6c1bdap-1f, 0x1.c16ab6p-1f, 0x1.3bc82cp-1f,                   // Value()
        0x1.67d2d0p-1f, 0x1.a90b00p-2f, 0x1.a9a268p-2f, -0x1.a0e94cp-1f,  // Range(-1, 1)
        0x1.79498cp+3f, 0x1.cb9534p+3f, 0x1.005286p+4f,                   // Range(10, 20)
    };
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) {
        floats.push_back(rng.Value());
    }
    for (int i = 0; i < 4; ++i) {
        floats.push_back(rng.Range(-1.0f, 1.0f));
    }
    for (int i = 0; i < 3; ++i) {
        floats.push_back(rng.Range(10.0f, 20.0f));
    }
    EXPECT_EQ(floats, std::vector<float>(std::begin(expectedFloats), std::end(expectedFloats)));

    // INT_MAX - INT_MIN is 4294967295, too wide for a signed int, so these two draws exercise the
    // mapping at its largest span.
    EXPECT_EQ(rng.Range(INT_MIN, INT_MAX), -798911604);
    EXPECT_EQ(rng.Range(INT_MIN, INT_MAX), -46421057);
}

TEST(Random, RangesKeepTheirConventions) {
    Rng rng(7);
    struct IntCase {
        int min, max;
        std::set<int> expected;  // every value a long run must produce, and nothing else
    } intCases[] = {
        {0, 1, {0}}, {0, 2, {0, 1}}, {-2, 1, {-2, -1, 0}}, {5, 5, {5}},  // empty: the lower end
        {5, 3, {5}},
    };
    for (const auto& c : intCases) {
        std::set<int> seen;
        // With at most three possible values, 2000 draws make a missing one practically
        // impossible; the set also exposes a value outside the range, such as the excluded max.
        for (int i = 0; i < 2000; ++i) {
            seen.insert(rng.Range(c.min, c.max));
        }
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LT(rng.Range(INT_MIN, INT_MAX), INT_MAX);
        float f = rng.Range(-0.5f, 0.25f);
        EXPECT_GE(f, -0.5f);
        EXPECT_LE(f, 0.25f);
    }
    EXPECT_EQ(rng.Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(rng.Range(3.0f, 1.0f), 3.0f);

    // Probabilities outside 0 to 1 act as the nearer end. At 0.5 the hits average 500 with a
    // standard deviation near 16, so 400 to 600 leaves about six deviations each way.
    struct ChanceCase {
        float probability;
        int hitsOf1000Min, hitsOf1000Max;
    } chances[] = {
        {0.0f, 0, 0}, {-1.0f, 0, 0}, {1.0f, 1000, 1000}, {2.0f, 1000, 1000}, {0.5f, 400, 600}};
    for (const auto& c : chances) {
        int hits = 0;
        for (int i = 0; i < 1000; ++i) {
            hits += rng.Chance(c.probability) ? 1 : 0;
        }
        EXPECT_GE(hits, c.hitsOf1000Min) << c.probability;
        EXPECT_LE(hits, c.hitsOf1000Max) << c.probability;
    }
}

// Advances the caller's generator by n, since it is taken by reference.
std::vector<uint64_t> Draw(Rng& rng, int n) {
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(rng.Next());
    }
    return out;
}

TEST(Random, SeedSetsBothStreamsApartAndRepeatably) {
    Random::Seed(99);
    auto general = Draw(Random::General(), 8);
    auto cosmetic = Draw(Random::Cosmetic(), 8);
    EXPECT_NE(general, cosmetic);

    Random::Seed(99);
    // Now the cosmetic stream is read first, 508 draws in all, so state shared between the streams
    // would change the general values.
    EXPECT_EQ(Draw(Random::Cosmetic(), 8), cosmetic);
    Draw(Random::Cosmetic(), 500);  // more effects than last time
    EXPECT_EQ(Draw(Random::General(), 8), general) << "cosmetic draws moved the gameplay stream";
}

// The engine's own effects draw from the cosmetic stream only.
TEST(Random, EngineEffectsLeaveTheGameplayStreamAlone) {
    struct Case {
        const char* what;
        std::function<void()> effect;
    };
    const Case cases[] = {
        {"position shake",
         [] { DOShakePosition(GameObject::Create("S")->transform(), 1.0f, Vec3(1.0f), 20); }},
        {"rotation shake",
         [] { DOShakeRotation(GameObject::Create("S")->transform(), 1.0f, 90.0f, 20); }},
        {"unseeded particle system",
         [] { GameObject::Create("Fx")->AddComponent<ParticleSystem>(); }},
    };
    for (const auto& c : cases) {
        Engine engine;
        // Seeding follows the engine's construction, so draws made while building it cannot shift
        // the comparison.
        Random::Seed(5);
        auto expected = Draw(Random::General(), 4);
        Random::Seed(5);
        c.effect();
        engine.Run(10, 0.02f);
        EXPECT_EQ(Draw(Random::General(), 4), expected) << c.what;
    }
}

}  // namespace
