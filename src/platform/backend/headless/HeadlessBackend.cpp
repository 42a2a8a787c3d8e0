/*
 * Passes the requested size on as the screen size and keeps running until the engine itself is
 * asked to quit.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/core/Engine.h"

namespace eng {

bool HeadlessBackend::Start(Engine& engine, const BackendOptions& options) {
    engine.SetScreenSize(options.width, options.height);
    return true;
}

bool HeadlessBackend::PumpEvents(Engine& engine) {
    return !engine.quitRequested();
}

std::unique_ptr<Backend> MakeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace eng
