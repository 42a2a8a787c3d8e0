/*
 * Forwards a capture request to the current engine's GlRenderer; with no engine or no such system
 * it logs a warning and returns nullopt.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"

namespace eng {

std::optional<Image> ScreenCapture::ReadFrame() {
    Engine* engine = Engine::TryCurrent();
    GlRenderer* renderer = engine ? engine->GetSystem<GlRenderer>() : nullptr;
    if (!renderer) {
        Log::Warn("screen capture: no GPU renderer is running (headless?); no image taken");
        return std::nullopt;
    }
    return renderer->ReadFrame();
}

}  // namespace eng
