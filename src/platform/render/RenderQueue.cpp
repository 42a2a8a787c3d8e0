/*
 * Groups submitted quads into batches that share one texture and state: UI quads may join only the
 * newest batch, while billboards join a matching batch anywhere in the list.
 */
#include "platform/render/RenderQueue.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace eng {

void UiDrawList::AddQuad(const std::shared_ptr<Image>& texture, const Vec2 corners[4],
                         const Vec4& uv, const Color& color, const std::optional<Vec4>& clip) {
    // Looking only at the last batch keeps the back-to-front order: quads with textures A, B, A
    // give three batches, since merging the third into the first would draw it under B.
    if (batches.empty() || batches.back().texture != texture || batches.back().clip != clip) {
        UiBatch b;
        b.texture = texture;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        b.clip = clip;
        batches.push_back(b);
    }
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({corners[0], color, {uv.x, uv.y}});
    vertices.push_back({corners[1], color, {uv.z, uv.y}});
    vertices.push_back({corners[2], color, {uv.z, uv.w}});
    vertices.push_back({corners[3], color, {uv.x, uv.w}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

// The returned reference points into the vector, so a later call that adds a batch can invalidate
// it.
BillboardBatch& RenderQueue::Batch(const std::shared_ptr<Image>& texture, bool additive) {
    for (auto& b : billboards) {
        if (b.texture == texture && b.additive == additive) {
            return b;
        }
    }
    billboards.push_back(BillboardBatch{texture, additive, {}});
    return billboards.back();
}

void RenderQueue::Clear() {
    for (auto& b : billboards) {
        // The batches themselves stay, with their texture and quad capacity, for the next frame,
        // so readers can meet empty ones.
        b.quads.clear();
    }
    ui.Clear();
    overlay.Clear();
}

RenderQueue& RenderQueue::Current() {
    if (Engine* e = Engine::TryCurrent()) {
        if (auto* world = e->GetSystem<RenderWorld>()) {
            return world->queue();
        }
    }
    // Without a render world (bare engine tests) submissions go nowhere: the
    // sink is emptied at every use, so nothing piles up in it.
    static RenderQueue sink;
    sink.Clear();
    return sink;
}

}  // namespace eng
