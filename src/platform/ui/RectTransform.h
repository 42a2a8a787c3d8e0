#pragma once
// RectTransform: the rectangle of a UI element, beside its Transform.
//
// Layout (run by UiSystem at the start of every frame and again before
// drawing, see UiSystem.h) places the element inside its parent's rectangle:
//   anchor box   = parent rect corners interpolated by anchorMin/anchorMax
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box point at `pivot` + anchoredPosition
// and writes the pivot point into the Transform's local x/y, so Transform
// world positions of UI objects are screen pixels (origin bottom left, y up,
// the same as Input::mousePosition) once the canvas has placed its root.
// Code (or a tween) that moves the Transform directly moves anchoredPosition
// by the same amount at the next layout, so both ways of moving agree; a
// SetParent that keeps the world position keeps the element where it was on
// screen, one that keeps the local pose keeps anchoredPosition.
// Transform scale and z rotation apply to drawing and hit-testing.
//
// `rect()` is in the element's own local space: the pivot is the origin.

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

// Where content sits in a box (texts, grid contents).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

NLOHMANN_JSON_SERIALIZE_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                                          {TextAnchor::UpperCenter, "UpperCenter"},
                                          {TextAnchor::UpperRight, "UpperRight"},
                                          {TextAnchor::MiddleLeft, "MiddleLeft"},
                                          {TextAnchor::MiddleCenter, "MiddleCenter"},
                                          {TextAnchor::MiddleRight, "MiddleRight"},
                                          {TextAnchor::LowerLeft, "LowerLeft"},
                                          {TextAnchor::LowerCenter, "LowerCenter"},
                                          {TextAnchor::LowerRight, "LowerRight"}})

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // min corner and size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Component {
    ENG_COMPONENT(RectTransform)

  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Local rectangle from the last layout (pivot at the origin).
    const UiRect& rect() const { return rect_; }
    Vec2 size() const { return rect_.size(); }

    // Corners in screen pixels, origin bottom left: bottom-left, top-left,
    // top-right, bottom-right (includes Transform scale and rotation).
    void GetWorldCorners(Vec2 out[4]) const;
    // The axis-aligned screen box around the corners (origin bottom left).
    UiRect GetScreenRect() const;
    // Screen point (origin bottom left) in this element's local space.
    Vec2 ScreenToLocal(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches to fill the parent (anchors 0..1, no offsets).
    void StretchToParent();

    // Applies the layout rule inside `parentRect` (parent-local space).
    // UiSystem calls this; game code normally does not need to.
    void Layout(const UiRect& parentRect);
    // A root canvas sets its rectangle directly (centred on its Transform).
    void SetRootRect(Vec2 size);
    // A world-space canvas keeps its Transform; its rectangle is sizeDelta about the pivot.
    void SetWorldRootRect();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UiRect rect_{-50, -50, 100, 100};
    Vec2 written_{0.0f};
    const Transform* writtenParent_ = nullptr;  // the parent written_ is relative to; compared only
    bool hasWritten_ = false;
};

class GameObject;
// A new UI object (GameObject + RectTransform) under `parent`, in the
// current engine's scene; centred, 100 x 100 until changed.
GameObject* CreateUiObject(std::string name, Transform* parent);

}  // namespace eng
