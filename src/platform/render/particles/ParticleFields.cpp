// Prefab fields of ParticleSystem. Ranges read as a number (constant), a pair
// [min, max] or {"min": a, "max": b}; colours as "#RRGGBB", an array, or such
// a pair of colours.
#include "platform/prefab/ComponentRegistry.h"
#include "platform/prefab/FieldIO.h"
#include "platform/render/RenderFields.h"
#include "platform/render/particles/ParticleSystem.h"

namespace eng {

// Enum names are checked: an unknown name is a load error, never a silent default.
template <class E, size_t N>
void ReadNamed(const nlohmann::json& j, E& out, LoadContext& ctx,
               const std::pair<E, const char*> (&names)[N]) {
    // Names must match exactly, including case: "world" is not "World". A value that is not a
    // string skips the search and ends in the same error as an unknown name.
    if (j.is_string()) {
        for (const auto& [value, name] : names) {
            if (j.get<std::string>() == name) {
                out = value;
                return;
            }
        }
    }
    // Collects the accepted names for the message, such as "Local, World".
    std::string known;
    for (const auto& entry : names) {
        known += std::string(known.empty() ? "" : ", ") + entry.second;
    }
    ctx.Fail("expected one of " + known + ", got " + JsonPreview(j));
}

// Makes a FieldIO specialisation from a list of value and name pairs. The list is variadic because
// the preprocessor splits arguments at commas inside braces, and __VA_ARGS__ joins them again. The
// table is static, so it is built once for each enum.
#define PARTICLE_ENUM_FIELD(Type, ...)                                           \
    template <>                                                                  \
    struct FieldIO<Type> {                                                       \
        static void Read(const nlohmann::json& j, Type& out, LoadContext& ctx) { \
            static const std::pair<Type, const char*> names[] = {__VA_ARGS__};   \
            ReadNamed(j, out, ctx, names);                                       \
        }                                                                        \
    };

// These strings are what prefabs contain, so renaming one breaks the prefabs that use it. A new
// enumerator cannot be loaded until it is listed here.
PARTICLE_ENUM_FIELD(ParticleSimulationSpace, {ParticleSimulationSpace::Local, "Local"},
                    {ParticleSimulationSpace::World, "World"})
PARTICLE_ENUM_FIELD(ParticleScalingMode, {ParticleScalingMode::Hierarchy, "Hierarchy"},
                    {ParticleScalingMode::Local, "Local"}, {ParticleScalingMode::Shape, "Shape"})
PARTICLE_ENUM_FIELD(ParticleShapeType, {ParticleShapeType::Sphere, "Sphere"},
                    {ParticleShapeType::Cone, "Cone"}, {ParticleShapeType::Box, "Box"})
PARTICLE_ENUM_FIELD(TextureSheetMode, {TextureSheetMode::WholeSheet, "WholeSheet"},
                    {TextureSheetMode::SingleRow, "SingleRow"})

template <>
struct FieldIO<FloatRange> {
    // The form is chosen by JSON type: 5 gives a constant, [1, 3] a range from 1 to 3. Arrays must
    // hold exactly two numbers, and objects exactly the keys min and max, so a misspelt or extra
    // key is an error and is not silently ignored.
    static void Read(const nlohmann::json& j, FloatRange& out, LoadContext& ctx) {
        if (j.is_number()) {
            float v = 0.0f;
            FieldIO<float>::Read(j, v, ctx);
            out = FloatRange(v);
        } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            float lo = 0.0f;
            float hi = 0.0f;
            FieldIO<float>::Read(j[0], lo, ctx);
            FieldIO<float>::Read(j[1], hi, ctx);
            out = FloatRange(lo, hi);
        } else if (j.is_object() && j.contains("min") && j.contains("max") && j.size() == 2) {
            // Push and Pop must stay paired around each read, so that the context is back at the
            // field itself afterwards.
            ctx.Push("min");
            FieldIO<float>::Read(j["min"], out.min, ctx);
            ctx.Pop();
            ctx.Push("max");
            FieldIO<float>::Read(j["max"], out.max, ctx);
            ctx.Pop();
        } else {
            ctx.Fail("expected a number, [min, max] or {\"min\", \"max\"}, got " + JsonPreview(j));
        }
    }
};

template <>
struct FieldIO<ColorRange> {
    // Just an object is taken as a range here. An array is handed on as a single colour, unlike in
    // FloatRange, where an array of two is a range.
    static void Read(const nlohmann::json& j, ColorRange& out, LoadContext& ctx) {
        if (j.is_object()) {
            // The size test turns away extra keys, which the two lookups alone would let through.
            if (!j.contains("min") || !j.contains("max") || j.size() != 2) {
                ctx.Fail("a colour range is {\"min\": colour, \"max\": colour}, got " +
                         JsonPreview(j));
            }
            ctx.Push("min");
            FieldIO<Color>::Read(j["min"], out.min, ctx);
            ctx.Pop();
            ctx.Push("max");
            FieldIO<Color>::Read(j["max"], out.max, ctx);
            ctx.Pop();
            return;
        }
        // A single colour is read in full first and then becomes a range of that one colour.
        Color c;
        FieldIO<Color>::Read(j, c, ctx);
        out = ColorRange(c);
    }
};

}  // namespace eng

// The nested structs come before the component that uses them, and after the FieldIO
// specialisations for their enums and ranges: C++ needs a specialisation declared before the first
// use that would instantiate it.
ENG_STRUCT(eng::ParticleBurst, time, count, cycles, repeatInterval)
ENG_STRUCT(eng::ParticleShape, enabled, type, radius, angle, boxSize, position)
ENG_STRUCT(eng::ColorOverLifetime, enabled, from, to)
ENG_STRUCT(eng::SizeOverLifetime, enabled, from, to)
ENG_STRUCT(eng::TextureSheetAnimation, enabled, tilesX, tilesY, mode, rowIndex, cycleCount)

ENG_REGISTER_COMPONENT(eng::ParticleSystem, duration, looping, playOnAwake, useUnscaledTime,
                       maxParticles, startLifetime, startSpeed, startSize, startRotation,
                       startColor, gravityModifier, simulationSpace, scalingMode, randomSeed,
                       rateOverTime, bursts, shape, colorOverLifetime, sizeOverLifetime,
                       textureSheetAnimation, renderEnabled, sprite, additive)
