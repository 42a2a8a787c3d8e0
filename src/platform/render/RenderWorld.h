#pragma once
// RenderWorld: the per-engine render state that exists with or without a GPU:
// the frame's RenderQueue, the scene's fog and light settings. Installed in
// every engine (headless too); the GL renderer reads it when it draws.

#include "platform/core/Engine.h"
#include "platform/render/RenderQueue.h"

namespace eng {

struct FogSettings {
    bool enabled = false;
    Color color{0.75f, 0.85f, 0.95f, 1.0f};
    float start = 40.0f;
    float end = 160.0f;
};

class RenderWorld : public EngineSystem {
public:
    RenderQueue& queue() { return queue_; }
    FogSettings fog;
    Color clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};

    // Clears the queue once the frame has been drawn.
    void EndFrame() override { queue_.Clear(); }
    int order() const override { return 1000; }

    static RenderWorld* Current();

private:
    RenderQueue queue_;
};

}  // namespace eng
