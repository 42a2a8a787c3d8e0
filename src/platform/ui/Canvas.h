#pragma once
// Canvas: a screen-space overlay drawn over the 3D view. Put it on a root UI
// object (with a RectTransform); everything below it is its UI. Canvases
// draw in `sortingOrder` (higher on top; ties in the order they were
// enabled), each depth first in child order. A Canvas below another Canvas
// adds nothing: its subtree belongs to the outer one.
//
// Scaling: with ScaleWithScreenSize a layout designed for
// `referenceResolution` (1080 x 1920) fills the window: the scale factor is
// blended in log space between width fit (match 0) and height fit (match 1).
// The canvas rectangle is the screen size divided by that factor, so anchors
// reach the screen edges whatever the window shape. ConstantPixelSize uses
// `scaleFactorSetting` as is.
//
// The canvas places its own Transform at the screen centre with the scale
// factor as its scale, so child world positions are screen pixels.
//
// WorldSpace canvases (health bars over units) stay where game code puts
// them; their RectTransform's sizeDelta and pivot give their rectangle in
// local units (scale the Transform down, e.g. 0.01, for world sizes). They
// draw under every overlay canvas, projected with the main camera (or
// UiSystem::worldToClip), and take no pointer events. Without a camera they
// are not drawn.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Transform;
class UiTree;

namespace detail {
// What UiSystem keeps on a canvas: its flattened tree and whether that must be
// built again. A copied canvas starts without one.
struct CanvasTreeSlot {
    std::unique_ptr<UiTree> tree;
    bool dirty = true;                      // the structure below changed
    uint32_t hierarchyVersion = 0;          // the canvas transform's when the tree last matched
    bool layoutDirty = true;                // every layout below runs at the next pass
    bool root = true;                       // no canvas above it (checked when its parent changes)
    const Transform* rootParent = nullptr;  // the parent `root` was checked against
    bool rootChecked = false;

    CanvasTreeSlot();
    CanvasTreeSlot(const CanvasTreeSlot&);
    CanvasTreeSlot& operator=(const CanvasTreeSlot&);
    ~CanvasTreeSlot();
};
}  // namespace detail

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class CanvasRenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };

class Canvas final : public Component {
    ENG_COMPONENT(Canvas)

  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    float scaleFactorSetting = 1.0f;

    // Canvas units to screen pixels, for the current screen size (1 in world space).
    float scaleFactor() const;
    // The ScaleWithScreenSize factor for a `screen` of that many pixels: for
    // overlays drawn outside any canvas that must scale as the UI does. 1 when
    // either size is not positive.
    static float ScaleFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    // Canvas size in canvas units.
    Vec2 size() const;
    bool isRootCanvas() const;
    bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
    // Order in which it was enabled, for sorting ties.
    uint64_t enableSerial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UiSystem;
    friend class UiTree;
    uint64_t serial_ = 0;
    detail::CanvasTreeSlot tree_;
};

}  // namespace eng
