/*
 * Flattens a canvas's active objects into a preorder array and later checks that array against the
 * live scene. Build clears the lists, lets Visit append nodes and their component ranges
 * recursively, then derives child lists and layout roots from the parent indices. Matches walks
 * the scene in the same order and changes nothing. LayOutRect works on one node and reads its
 * parent's result, so parents must be laid out before their children.
 */
#include "platform/ui/UiTree.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"

namespace eng {

namespace {

// The object's own flag is enough, because both walks go down from a parent that was itself
// accepted. An object waiting for destruction counts as gone already.
bool Present(const GameObject& go) {
    return go.activeSelf() && !go.pendingDestroy;
}

}  // namespace

void UiTree::Build(Canvas& canvas) {
    nodes.clear();
    graphics.clear();
    groups.clear();
    elements.clear();
    children.clear();
    Visit(canvas.transform(), -1);
    state.assign(nodes.size(), UiNodeState{});

    // Direct children, grouped by parent in child order.
    for (size_t i = 1; i < nodes.size(); ++i) {
        // Counting pass of a bucket sort by parent. With parents -1, 0, 1, 0 the counts are 2, 1,
        // 0, 0, the firstChild values 0, 2, 3, 3, and children ends as 1, 3, 2.
        ++nodes[static_cast<size_t>(nodes[i].parent)].childCount;
    }
    uint32_t next = 0;
    for (UiNode& n : nodes) {
        n.firstChild = next;
        next += n.childCount;
        // Zeroed because the next loop uses childCount as its write cursor; it ends up at the full
        // count again.
        n.childCount = 0;
    }
    children.resize(next);
    for (size_t i = 1; i < nodes.size(); ++i) {
        UiNode& p = nodes[static_cast<size_t>(nodes[i].parent)];
        children[p.firstChild + p.childCount++] = static_cast<int32_t>(i);
    }
    for (UiNode& n : nodes) {
        // The root has parent -1, so that test must come before the indexing.
        bool controlled = n.parent >= 0 && nodes[static_cast<size_t>(n.parent)].layoutGroup;
        n.layoutRoot = (n.layoutGroup || n.fitter) && !controlled;
    }
    for (uint32_t i = 0; i < graphics.size(); ++i) {
        graphics[i]->SetCanvasInternal(&canvas);
    }
}

void UiTree::Visit(Transform& t, int32_t parent) {
    auto index = static_cast<int32_t>(nodes.size());
    nodes.emplace_back();
    {
        // This reference is good for this block alone: the recursion below appends to nodes and
        // may move them.
        UiNode& n = nodes.back();
        n.transform = &t;
        n.parent = parent;
        n.firstGraphic = static_cast<uint32_t>(graphics.size());
        n.firstGroup = static_cast<uint32_t>(groups.size());
        n.firstElement = static_cast<uint32_t>(elements.size());
        GameObject& go = t.gameObject();
        for (const auto& owned : go.components()) {
            Component* c = owned.get();
            // Only what is enabled now and will say when it stops being so.
            if (c == &t || !c->engineState().enableCalled) {
                continue;
            }
            if (auto* rt = dynamic_cast<RectTransform*>(c)) {
                // When an object has several enabled components of one kind, the first found is
                // kept, here and for the other single pointers.
                if (!n.rect) {
                    n.rect = rt;
                }
                continue;
            }
            if (auto* g = dynamic_cast<Graphic*>(c)) {
                graphics.push_back(g);
            } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
                groups.push_back(cg);
            } else if (auto* m = dynamic_cast<RectMask2D*>(c)) {
                n.mask = n.mask ? n.mask : m;
            } else if (auto* f = dynamic_cast<ContentSizeFitter*>(c)) {
                n.fitter = n.fitter ? n.fitter : f;
            } else if (auto* cv = dynamic_cast<Canvas*>(c); cv && parent >= 0) {
                // The parent test spares the canvas being built, which is met at parent -1.
                cv->tree_.root = false;  // its subtree belongs to this canvas
            }
            // These tests run even after a match above, so one component can be recorded in
            // several roles.
            if (auto* lg = dynamic_cast<LayoutGroup*>(c)) {
                n.layoutGroup = n.layoutGroup ? n.layoutGroup : lg;
            }
            if (auto* le = dynamic_cast<LayoutElement*>(c)) {
                n.layoutElement = n.layoutElement ? n.layoutElement : le;
            }
            if (auto* e = dynamic_cast<ILayoutElement*>(c)) {
                elements.push_back(e);
            }
        }
        n.graphicCount = static_cast<uint32_t>(graphics.size()) - n.firstGraphic;
        n.groupCount = static_cast<uint32_t>(groups.size()) - n.firstGroup;
        n.elementCount = static_cast<uint32_t>(elements.size()) - n.firstElement;
    }
    for (Transform* child : t.children()) {
        if (Present(child->gameObject())) {
            Visit(*child, index);
        }
    }
    // Known once all descendants are appended, and reached by index since nodes may have moved. A
    // leaf at 4 gets end 5.
    nodes[static_cast<size_t>(index)].end = static_cast<int32_t>(nodes.size());
}

bool UiTree::Matches(const Canvas& canvas) const {
    size_t k = 0;
    // The size test catches objects that vanished from the end of the walk, where each visited
    // object still matched.
    return Match(canvas.transform(), -1, k) && k == nodes.size();
}

bool UiTree::Match(const Transform& t, int32_t parent, size_t& k) const {
    // The same objects in the same order could still hang differently: check the parent too.
    if (k >= nodes.size() || nodes[k].transform != &t || nodes[k].parent != parent) {
        return false;
    }
    auto self = static_cast<int32_t>(k++);
    for (const Transform* child : t.children()) {
        if (Present(child->gameObject()) && !Match(*child, self, k)) {
            return false;
        }
    }
    return true;
}

void UiTree::LayOutRect(size_t i) {
    const UiNode& n = nodes[i];
    // Needs i of at least 1, since the root's parent index is -1.
    const UiRect& parentRect = state[static_cast<size_t>(n.parent)].rect;
    if (n.rect) {
        n.rect->Layout(parentRect);
        state[i].rect = n.rect->rect();
    } else {
        // The parent's rectangle is re-expressed from this object's origin: x 10 with a local x of
        // 3 becomes 7, and the size stays.
        Vec3 lp = n.transform->localPosition();
        state[i].rect =
            UiRect{parentRect.x - lp.x, parentRect.y - lp.y, parentRect.width, parentRect.height};
    }
}

}  // namespace eng
