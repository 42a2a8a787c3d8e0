#include "platform/render/RenderWorld.h"

#include "platform/core/SystemRegistry.h"

namespace eng {

RenderWorld* RenderWorld::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<RenderWorld>() : nullptr;
}

}  // namespace eng

ENG_REGISTER_SYSTEM("render.world", [](eng::Engine&, const eng::SystemFlags&) {
    return std::make_unique<eng::RenderWorld>();
})
