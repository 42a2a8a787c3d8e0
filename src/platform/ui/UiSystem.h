#pragma once
// UiSystem: lays out, hit-tests and draws every active Canvas.
//
// Each frame:
//   BeginFrame (after input): layout of every canvas, the list of raycast
//     targets, then pointer events (see EventSystem.h) and
//     InputSystem::SetPointerOverUI for the pointer's position.
//   Render (before the GL renderer): layout again (Update, tweens and
//     LateUpdate may have moved things), then the draw list in hierarchy
//     order (world-space canvases first, then overlay canvases by
//     sortingOrder, each depth first in child order), appended to the render
//     world's RenderQueue::ui when one is installed and kept in drawList().
// Layout touches only active objects. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class Canvas;
class Graphic;

class UiSystem final : public EngineSystem {
  public:
    // The current engine's UI system, or null.
    static UiSystem* Current();

    void BeginFrame() override;
    void Render() override;
    int order() const override { return -50; }

    // Lays every canvas out now (code that reads rects right after editing them).
    void LayoutNow();
    // Topmost raycast target under a screen point (origin bottom left), from
    // the last layout; null when the point is over no UI.
    GameObject* Raycast(Vec2 screen) const;
    bool IsPointerOverUI() const { return pointerOverUI_; }
    const PointerEventData& pointer() const { return pointer_; }
    // The list built by the last Render.
    const UiDrawList& drawList() const { return drawList_; }

    // Pointer travel (screen pixels) before a press becomes a drag.
    float dragThreshold = 10.0f;
    // World point to screen pixels (origin bottom left), or nullopt when it
    // is behind the camera. Set by the camera side of the renderer; world-
    // space canvases draw only while it is set.
    std::function<std::optional<Vec2>(const Vec3&)> worldToScreen;

    // Canvas bookkeeping; returns an enable serial for sorting ties.
    uint64_t RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);

  private:
    struct Target {
        Ref<GameObject> object;
        Ref<RectTransform> rect;
        std::optional<UiRect> clip;  // screen, origin bottom left
    };
    struct WalkState {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        std::optional<UiRect> clip;
        Canvas* canvas = nullptr;
    };

    std::vector<Canvas*> SortedCanvases() const;
    void Walk(bool draw);
    void WalkObject(GameObject& go, const UiRect& parentRect, WalkState state, bool draw);
    void Emit(Graphic& g, const WalkState& state);
    void ProcessPointer();

    std::vector<Ref<Canvas>> canvases_;
    uint64_t serial_ = 0;
    std::vector<Target> targets_;
    UiDrawList drawList_;
    PointerEventData pointer_;
    bool pressActive_ = false;
    Vec2 lastPosition_{0.0f};
    bool pointerOverUI_ = false;
    float screenHeight_ = 0.0f;
};

}  // namespace eng
