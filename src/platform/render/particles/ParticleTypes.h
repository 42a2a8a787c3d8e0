#pragma once
// Value types of ParticleSystem: ranges, modules and the live particle.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace eng {

// A constant (min == max) or a uniform random value between two.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float constant)
        : min(constant), max(constant) {}  // NOLINT: a constant reads as a range
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Evaluate(Rng& rng) const { return min == max ? min : rng.Range(min, max); }
};

struct ColorRange {
    Color min = Colors::White;
    Color max = Colors::White;
    ColorRange() = default;
    ColorRange(const Color& constant) : min(constant), max(constant) {}  // NOLINT
    ColorRange(const Color& a, const Color& b) : min(a), max(b) {}
    Color Evaluate(Rng& rng) const { return min == max ? min : LerpColor(min, max, rng.Value()); }
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleScalingMode { Hierarchy, Local, Shape };
enum class ParticleShapeType { Sphere, Cone, Box };
enum class TextureSheetMode { WholeSheet, SingleRow };

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
    int cycles = 1;  // times it repeats in one cycle of the system
    float repeatInterval = 0.01f;
};

struct ParticleShape {
    bool enabled = true;  // off: every particle starts at the emitter, flying along +z
    ParticleShapeType type = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // cone half angle, degrees
    Vec3 boxSize{1.0f};
    Vec3 position{0.0f};  // offset from the emitter
};

// Multiplies the start colour from `from` at birth to `to` at death.
struct ColorOverLifetime {
    bool enabled = false;
    Color from = Colors::White;
    Color to = Colors::White;
};

// Multiplies the start size from `from` at birth to `to` at death.
struct SizeOverLifetime {
    bool enabled = false;
    float from = 1.0f;
    float to = 1.0f;
};

struct TextureSheetAnimation {
    bool enabled = false;
    int tilesX = 1;
    int tilesY = 1;
    TextureSheetMode mode = TextureSheetMode::WholeSheet;
    int rowIndex = 0;         // SingleRow: the row played
    float cycleCount = 1.0f;  // passes over the frames in one lifetime
    int numFrames() const { return std::max(tilesX, 1) * std::max(tilesY, 1); }
    Vec2 frameSize() const { return {1.0f / std::max(tilesX, 1), 1.0f / std::max(tilesY, 1)}; }
};

struct Particle {
    Vec3 position{0.0f};  // in the system's simulation space
    Vec3 velocity{0.0f};
    float rotation = 0.0f;  // degrees about the view axis
    float startSize = 1.0f;
    Color startColor = Colors::White;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    uint32_t randomSeed = 0;
    // 0 at birth, 1 at death.
    float age01() const {
        return startLifetime > 0.0f ? Mathf::Clamp01(1.0f - remainingLifetime / startLifetime)
                                    : 1.0f;
    }
};

}  // namespace eng
