/*
 * Finds the current engine's render world and maintains its mesh renderer list, in which each
 * renderer stores its own index so that removal needs no search.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/SystemRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

RenderWorld* RenderWorld::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<RenderWorld>() : nullptr;
}

void RenderWorld::Add(MeshRenderer* r) {
    r->renderSlot_ = meshRenderers_.size();
    meshRenderers_.push_back(r);
}

void RenderWorld::Remove(MeshRenderer* r) {
    size_t slot = r->renderSlot_;
    if (slot >= meshRenderers_.size() || meshRenderers_[slot] != r) {
        return;  // not listed here
    }
    meshRenderers_[slot] = meshRenderers_.back();
    meshRenderers_[slot]->renderSlot_ = slot;
    meshRenderers_.pop_back();
    // Must follow the slot update above, which writes to r itself when r is the last entry. The
    // reset value makes a second Remove return early.
    r->renderSlot_ = static_cast<size_t>(-1);
}

}  // namespace eng

ENG_REGISTER_SYSTEM("render.world", [](eng::Engine&, const eng::SystemFlags&) {
    return std::make_unique<eng::RenderWorld>();
})
