/*
 * Decides which nodes belong to a layout, hashes what they depend on and runs the layout. Members
 * picks the nodes for both Inputs and Run, so what is hashed matches what is laid out. SizesOf
 * merges the sizes a node's components report, and ChildrenOf gathers them for a group. Everything
 * relies on the tree storing parents before their children, with each subtree in one contiguous
 * range.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <climits>

#include "platform/core/Transform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"

namespace eng {

namespace {

// Nodes of the layout headed by `head`: the head, and the children of its
// groups, recursively; `in[i - head]` for every node of the head's subtree.
void Members(const UiTree& tree, size_t head, std::vector<char>& in) {
    const UiNode& h = tree.nodes[head];
    in.assign(static_cast<size_t>(h.end) - head, 0);
    in[0] = 1;
    // A parent's flag is already settled when its child is reached. Children with ignoreLayout are
    // still marked, so their inputs are hashed and their rects follow, though ChildrenOf keeps
    // them from being placed.
    for (size_t i = head + 1; i < static_cast<size_t>(h.end); ++i) {
        auto p = static_cast<size_t>(tree.nodes[i].parent);
        in[i - head] = in[p - head] && tree.nodes[p].layoutGroup ? 1 : 0;
    }
}

bool Ignored(const UiNode& n) {
    return n.layoutElement && n.layoutElement->ignoreLayout;
}

}  // namespace

// Minimum, preferred and flexible are each decided separately. If one element of priority 0
// reports preferred 80 and another of priority 1 reports preferred 50 but minimum -1, the result
// is 50, while the minimum still comes from the first.
LayoutSizes LayoutRebuilder::SizesOf(const UiTree& tree, const UiNode& node, int axis) {
    float value[3] = {0.0f, 0.0f, 0.0f};
    int priority[3] = {INT_MIN, INT_MIN, INT_MIN};
    for (uint32_t k = 0; k < node.elementCount; ++k) {
        ILayoutElement* e = tree.elements[node.firstElement + k];
        LayoutSizes s = e->GetLayoutSizes(axis);
        const float given[3] = {s.min, s.preferred, s.flexible};
        int p = e->LayoutPriority();
        for (int f = 0; f < 3; ++f) {
            // Written as a negation so that NaN is skipped along with negative values.
            if (!(given[f] >= 0.0f)) {
                continue;
            }
            if (p > priority[f] || (p == priority[f] && given[f] > value[f])) {
                value[f] = given[f];
                priority[f] = p;
            }
        }
    }
    // Two components may have supplied these values, so the preferred size is raised to the
    // minimum here.
    return LayoutSizes{value[0], std::max(value[0], value[1]), value[2]};
}

void LayoutRebuilder::ChildrenOf(const UiTree& tree, const UiNode& node, int axis,
                                 std::vector<LayoutChild>& out) {
    out.clear();
    for (uint32_t k = 0; k < node.childCount; ++k) {
        const UiNode& c = tree.nodes[static_cast<size_t>(tree.children[node.firstChild + k])];
        if (c.rect && !Ignored(c)) {
            out.push_back(LayoutChild{c.rect, SizesOf(tree, c, axis)});
        }
    }
}

uint64_t LayoutRebuilder::Inputs(const UiTree& tree, size_t head) {
    LayoutInputs in;
    const UiRect& r = tree.state[head].rect;
    in.Add(r.width);
    in.Add(r.height);
    if (tree.nodes[head].parent >= 0) {
        const UiRect& p = tree.state[static_cast<size_t>(tree.nodes[head].parent)].rect;
        in.Add(p.width);
        in.Add(p.height);
    }
    static thread_local std::vector<char> members;  // asked every pass: no allocation
    Members(tree, head, members);
    for (size_t i = head; i < static_cast<size_t>(tree.nodes[head].end); ++i) {
        if (!members[i - head]) {
            continue;
        }
        const UiNode& n = tree.nodes[i];
        // Hashing the index makes a change in which nodes are members alter the result.
        in.Add(static_cast<uint64_t>(i));
        for (uint32_t k = 0; k < n.elementCount; ++k) {
            tree.elements[n.firstElement + k]->AddLayoutInputs(in);
        }
        if (n.fitter) {
            n.fitter->AddLayoutInputs(in);
        }
        if (i != head && n.rect) {
            // Never null: a member other than the head is one only because its parent has a layout
            // group.
            const LayoutGroup* g = tree.nodes[static_cast<size_t>(n.parent)].layoutGroup;
            in.Add(n.rect->pivot.x);
            in.Add(n.rect->pivot.y);
            for (int axis = 0; axis < 2; ++axis) {
                // A controlled size is written by the layout itself; hashing it would make a run's
                // own output count as a changed input.
                if (!g->ControlsChildSize(axis)) {
                    in.Add(n.rect->sizeDelta[axis]);
                }
            }
        }
    }
    return in.value();
}

void LayoutRebuilder::Run(UiTree& tree, size_t head) {
    const auto end = static_cast<size_t>(tree.nodes[head].end);
    std::vector<char> members;
    Members(tree, head, members);
    std::vector<LayoutChild> children;
    // The x pass finishes completely before y starts, so heights are measured against final
    // widths.
    for (int axis = 0; axis < 2; ++axis) {
        // Sizes bottom up: a node's children come after it, so backwards is children first.
        for (size_t i = end; i-- > head;) {
            const UiNode& n = tree.nodes[i];
            if (members[i - head] && n.layoutGroup) {
                ChildrenOf(tree, n, axis, children);
                n.layoutGroup->CalculateLayoutInput(axis, tree.state[i].rect, children);
            }
        }
        // Sizes and places top down; each member's rect follows at once, for its children.
        for (size_t i = head; i < end; ++i) {
            if (!members[i - head]) {
                continue;
            }
            const UiNode& n = tree.nodes[i];
            if (i > 0) {  // node 0 is the canvas, whose rect is the screen's
                if (n.fitter) {
                    const UiRect& parent = tree.state[static_cast<size_t>(n.parent)].rect;
                    // Must come before LayOutRect, so that the rect computed there already has the
                    // fitted size. The parent's rect is current, as parents are visited first.
                    n.fitter->SetLayout(axis, SizesOf(tree, n, axis), parent);
                }
                tree.LayOutRect(i);
            }
            if (n.layoutGroup) {
                // Gathered again because the shared vector holds whichever group was handled last.
                // The group's own rect is final for this axis by now, and its children, visited
                // later, pick up the positions set here.
                ChildrenOf(tree, n, axis, children);
                n.layoutGroup->SetLayout(axis, tree.state[i].rect, children);
            }
        }
    }
}

}  // namespace eng
