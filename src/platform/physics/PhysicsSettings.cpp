/*
 * Turns layer rules read from JSON into a LayerMatrix and installs it in the physics world. The
 * FieldIO reader checks each rule object and packs its layer list into a bit mask. BuildMatrix
 * then replays the rules on a fresh matrix, and OnEnable hands the result to the current world,
 * replacing the matrix that was there.
 */
#include "platform/physics/PhysicsSettings.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefab/ComponentRegistry.h"

namespace eng {

LayerMatrix PhysicsSettings::BuildMatrix() const {
    LayerMatrix m;
    // Order matters because a rule also writes the other layers' rows: after "3 only 5", a rule "6
    // only 3" makes 3 meet 6 as well.
    for (const LayerRule& rule : layerMatrix) {
        if (rule.triggerPairs) {
            const uint32_t now = m.TriggerPairMask(rule.layer);
            m.SetTriggerPairMask(rule.layer, rule.only ? rule.layers : now & ~rule.layers);
        } else {
            const uint32_t now = m.CollisionMask(rule.layer);
            // An ignore rule takes bits away from the current row, so earlier rules survive: a
            // full row with layers = 1u << 3 becomes 0xFFFFFFF7.
            m.SetCollisionMask(rule.layer, rule.only ? rule.layers : now & ~rule.layers);
        }
    }
    return m;
}

void PhysicsSettings::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SetLayerMatrix(BuildMatrix());
    } else {
        Log::Warn("PhysicsSettings on '{}': no physics world is installed; layer matrix not set",
                  gameObject().name);
    }
}

namespace {

int ReadLayer(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        const int layer = j.get<int>();
        if (layer < 0 || layer >= LayerMatrix::kLayers) {
            ctx.Fail("layer " + std::to_string(layer) + " is not one of 0..31");
        }
        return layer;
    }
    if (j.is_string()) {
        const int layer = Layers::NameToLayer(j.get<std::string>());
        if (layer < 0) {
            ctx.Fail("no layer named " + JsonPreview(j) +
                     " (names must be registered before loading)");
        }
        return layer;
    }
    // No return follows, so this path relies on Fail not returning.
    ctx.Fail("a layer is a name or a number, got " + JsonPreview(j));
}

uint32_t ReadLayers(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected a list of layers, got " + JsonPreview(j));
    }
    uint32_t mask = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Push(std::to_string(i));
        // The shift needs a layer in 0..31. A layer listed twice sets the same bit, and an empty
        // list gives 0, which with "only" means meeting nothing.
        mask |= 1u << ReadLayer(j[i], ctx);
        ctx.Pop();
    }
    return mask;
}

}  // namespace

template <>
struct FieldIO<LayerRule> {
    static void Read(const nlohmann::json& j, LayerRule& rule, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Fail("a layer rule is an object, got " + JsonPreview(j));
        }
        // Keys left out of the JSON must take their defaults, not values already in rule.
        rule = LayerRule{};
        bool hasLayer = false;
        int lists = 0;
        for (auto& [key, value] : j.items()) {
            ctx.Push(key);
            if (key == "layer") {
                rule.layer = ReadLayer(value, ctx);
                hasLayer = true;
            } else if (key == "only" || key == "ignore") {
                rule.only = key == "only";
                rule.layers = ReadLayers(value, ctx);
                ++lists;
            } else if (key == "triggerPairs") {
                FieldIO<bool>::Read(value, rule.triggerPairs, ctx);
            } else {
                ctx.Fail("unknown key '" + key + "' in a layer rule");
            }
            ctx.Pop();
        }
        // Both list keys share one counter, so neither (0) and both (2) are rejected alike.
        if (!hasLayer || lists != 1) {
            ctx.Fail("a layer rule needs \"layer\" and one of \"only\" or \"ignore\"");
        }
    }
};

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::PhysicsSettings, layerMatrix)
