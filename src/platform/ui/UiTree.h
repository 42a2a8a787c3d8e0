#pragma once
// UiTree: one root canvas flattened in draw order (depth first, children in
// order): every active object below it, with its UI components looked up
// once. UiSystem lays out, hit-tests and draws from it, so a frame walks no
// components, and builds it again only when the canvas's structure changed:
//   - a UI component below it was enabled or disabled (RectTransform,
//     Graphic, CanvasGroup, RectMask2D and the layout components tell their
//     root canvas from OnEnable and OnDisable), or
//   - an object below it was added, removed, destroyed, activated,
//     deactivated or moved among its siblings (Matches notices; UiSystem runs
//     it only when the canvas transform's hierarchyVersion moved).
// The pointers in the nodes are valid while the tree matches the scene and
// its canvas is not marked dirty: every component kept here marks the canvas
// before it goes away. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace eng {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class ILayoutElement;
class LayoutElement;
class LayoutGroup;
class RectMask2D;
class Transform;

struct UiNode {
    Transform* transform = nullptr;
    RectTransform* rect = nullptr;  // null: a plain object, which passes its parent's rectangle on
    int32_t parent = -1;
    int32_t end = 0;  // one past the last node of its subtree
    // Ranges in UiTree's lists.
    uint32_t firstGraphic = 0, graphicCount = 0;
    uint32_t firstGroup = 0, groupCount = 0;
    uint32_t firstElement = 0, elementCount = 0;  // layout size sources
    uint32_t firstChild = 0, childCount = 0;      // direct children (node indices)
    // Enabled components of the object; null when it has none.
    RectMask2D* mask = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* layoutElement = nullptr;
    // Heads a layout: it has a layout group or a fitter and its parent has no layout group.
    bool layoutRoot = false;
    bool layoutDone = false;    // its layout ran since the tree was built
    uint64_t layoutInputs = 0;  // LayoutRebuilder::Inputs when it last ran
};

// What the last pass worked out for a node.
struct UiNodeState {
    UiRect rect;  // local; a plain object's is its parent's, moved to its origin
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    UiRect clip;  // screen pixels, origin bottom left, while clipped
};

class UiTree {
  public:
    // Flattens the active subtree of the canvas's object. Canvases found below
    // the root are marked as not being root canvases.
    void Build(Canvas& canvas);
    // True when the scene below the canvas holds exactly the tree's active
    // objects, in order.
    bool Matches(const Canvas& canvas) const;
    // Sets state[i].rect from its parent's (node 0, the canvas, is set by the caller).
    void LayOutRect(size_t i);

    std::vector<UiNode> nodes;
    std::vector<UiNodeState> state;
    std::vector<Graphic*> graphics;
    std::vector<CanvasGroup*> groups;
    std::vector<ILayoutElement*> elements;
    std::vector<int32_t> children;

  private:
    void Visit(Transform& t, int32_t parent);
    bool Match(const Transform& t, int32_t parent, size_t& k) const;
};

}  // namespace eng
