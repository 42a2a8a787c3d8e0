#pragma once
// UiSystem: lays out, hit-tests and draws every active Canvas.
//
// Each frame:
//   BeginFrame (after input): lays out the screen-space canvases, gathers
//     their raycast targets, then delivers pointer events (see EventSystem.h)
//     and tells the InputSystem whether the pointer is over UI.
//   Render (before the GL renderer), while drawing: lays out every canvas
//     again (Update, tweens and LateUpdate may have moved things) and builds
//     the draw list in hierarchy order (world-space canvases first, then
//     overlay canvases by sortingOrder, each depth first in child order),
//     appended to the render world's RenderQueue::ui and kept in drawList().
// Without drawing (a headless run: InstallRegisteredSystems turns it off)
// Render does nothing at all: no mesh is built and world-space canvases are
// not laid out; layout, hit-testing and events of the screen-space canvases
// work as ever.
//
// A frame costs little when little changes: each root canvas keeps its UI as
// a flat UiTree (UiTree.h), rebuilt only when its structure changes; a
// Graphic's mesh is rebuilt only when it changes (Graphic.h) and placed on
// screen again only when its matrix, tint or alpha moved; layout groups and
// fitters run only when their inputs change (LayoutRebuilder.h). World-space
// canvases are projected with one view-projection matrix a frame.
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
class UiTree;
struct UiNode;
struct UiNodeState;

class UiSystem final : public EngineSystem {
  public:
    // `drawing` false: meshes are never built and nothing is drawn (headless).
    explicit UiSystem(bool drawing = true) : drawing_(drawing) {}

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
    // The list built by the last Render (empty while not drawing).
    const UiDrawList& drawList() const { return drawList_; }
    bool drawing() const { return drawing_; }
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    // Pointer travel (screen pixels) before a press becomes a drag.
    float dragThreshold = 10.0f;
    // World space to clip space for world-space canvases, asked once per
    // drawn frame; unset: the main camera's view-projection matrix. Returning
    // nullopt draws no world-space canvas that frame. Clip space maps onto the
    // screen as usual (x and y from -1 to 1 across it, w > 0 in front).
    std::function<std::optional<Mat4>()> worldToClip;

    // Canvas bookkeeping; returns an enable serial for sorting ties.
    uint64_t RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    // Tells the root canvas above `component` that what is below it changed.
    // UI components call it from OnEnable and OnDisable.
    static void NoteStructureChanged(Component& component);
    // Changes whenever a UI component is enabled or disabled or a canvas's
    // structure is found changed, so lookups up the hierarchy can be kept.
    static uint64_t structureSerial();
    // Runs every layout group and fitter under `rect`'s root canvas at the
    // next pass, for inputs the layout cannot see change.
    static void MarkLayoutForRebuild(RectTransform& rect);

  private:
    struct Target {
        Ref<GameObject> object;
        Ref<RectTransform> rect;
        std::optional<UiRect> clip;  // screen, origin bottom left
    };
    struct PassOptions {
        bool worldSpace = false;  // world-space canvases too
        bool targets = false;     // gather raycast targets (screen-space canvases)
        bool draw = false;        // build the draw list
    };

    void Pass(const PassOptions& options);
    void SortCanvases();
    UiTree& TreeOf(Canvas& canvas);
    void LayOut(Canvas& canvas, UiTree& tree, const PassOptions& options);
    void Emit(Graphic& g, const UiNode& node, const UiNodeState& state, bool world);
    void ProcessPointer();

    bool drawing_;
    std::vector<Canvas*> canvases_;  // registered (enabled), kept sorted for drawing
    uint64_t serial_ = 0;
    bool treesRebuilt_ = false;  // some tree was built again since the roots were checked
    std::vector<Target> targets_;
    UiDrawList drawList_;
    PointerEventData pointer_;
    bool pressActive_ = false;
    Vec2 lastPosition_{0.0f};
    bool pointerOverUI_ = false;
    Vec2 screen_{0.0f};
    std::optional<Mat4> worldClip_;  // this draw pass's projection
};

}  // namespace eng
