/*
 * Finds the scene's directional light in the list of the current RenderWorld, which each light
 * joins in OnEnable and leaves in OnDisable.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderWorld.h"

namespace eng {

// With this nlohmann macro, a string that is not listed reads as the first pair, here Directional.
NLOHMANN_JSON_SERIALIZE_ENUM(LightType, {{LightType::Directional, "Directional"}})

Light* Light::main() {
    RenderWorld* world = RenderWorld::Current();
    if (!world) {
        return nullptr;
    }
    for (Light* l : world->lights()) {
        if (l->type == LightType::Directional) {
            return l;
        }
    }
    return nullptr;
}

Vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    RenderWorld::Enroll(this);
}

void Light::OnDisable() {
    RenderWorld::Withdraw(this);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::Light, type, color, intensity)
