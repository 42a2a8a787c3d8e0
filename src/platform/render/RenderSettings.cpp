/*
 * Copies the component's values into the current engine's RenderWorld and does nothing without
 * one; with several enabled, the last to run wins, and disabling one leaves its values in place.
 */
#include "platform/render/RenderSettings.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderWorld.h"

namespace eng {

void RenderSettings::Apply() const {
    RenderWorld* world = RenderWorld::Current();
    if (!world) {
        return;
    }
    world->clearColor = clearColor;
    world->ambient = ambient;
    world->fog.enabled = fog;
    world->fog.color = fogColor;
    world->fog.start = fogStart;
    world->fog.end = fogEnd;
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::RenderSettings, clearColor, ambient, fog, fogColor, fogStart, fogEnd)
