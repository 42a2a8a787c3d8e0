#pragma once
// What the renderer draws besides mesh renderers, gathered fresh every frame:
// camera-facing quads (particles) and the UI draw list. Producers (particle
// systems in LateUpdate, the UI canvas in its system's Render pass before the
// GL renderer) fill it; the renderer reads it and clears it at the end of the
// frame. Headless engines fill it too, so tests can inspect what would be drawn,
// except a headless game (the runtime's own engine), where nothing ever reads
// it: there `recording` is off and producers skip their work.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/storage/Image.h"

namespace eng {

struct Billboard {
    Vec3 position{0.0f};    // world space
    Vec2 size{1.0f};        // world units
    float rotation = 0.0f;  // degrees about the view axis
    Color color = Colors::White;
    Vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 (v from the top of the image)
};

struct BillboardBatch {
    std::shared_ptr<Image> texture;  // null: a soft round dot
    bool additive = false;
    std::vector<Billboard> quads;
};

// UI geometry in screen pixels, origin at the top left, y down.
struct UiVertex {
    Vec2 position{0.0f};
    Color color = Colors::White;
    Vec2 uv{0.0f};
};

struct UiBatch {
    std::shared_ptr<Image> texture;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    std::optional<Vec4> clip;  // x, y, width, height in pixels
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;  // in draw order, back to front
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Appends a quad (corners top-left, top-right, bottom-right, bottom-left).
    void AddQuad(const std::shared_ptr<Image>& texture, const Vec2 corners[4], const Vec4& uv,
                 const Color& color, const std::optional<Vec4>& clip = std::nullopt);
};

class RenderQueue {
  public:
    std::vector<BillboardBatch> billboards;
    // Overlays drawn above the game's UI (ads, debug); same format.
    UiDrawList ui;
    UiDrawList overlay;
    // False: nothing reads the queue; producers leave it empty (checked per frame).
    bool recording = true;

    BillboardBatch& Batch(const std::shared_ptr<Image>& texture, bool additive);
    void Clear();

    // The current engine's queue.
    static RenderQueue& Current();
};

}  // namespace eng
