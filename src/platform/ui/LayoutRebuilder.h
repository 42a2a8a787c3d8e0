#pragma once
// LayoutRebuilder: runs the automatic layouts of a UiTree. A layout is headed
// by a node with a layout group or a ContentSizeFitter whose parent has no
// layout group; it takes in that node and, through every layout group, the
// children those groups place (each of those may again hold a group or a
// fitter).
//
// UiSystem asks for the layout's Inputs every pass and runs it when they
// changed since its last run (or the tree was built again, or the canvas was
// marked with UiSystem::MarkLayoutForRebuild). The inputs are the head's
// rectangle and its parent's, the settings of every group and fitter in it,
// the size inputs of every element it places (text, sprite, LayoutElement
// values), their pivots and the sizes of theirs it does not control.
//
// A run goes axis by axis, x then y, as the usual toolkits do: the layout
// sizes are worked out bottom up, then fitters size their objects and groups
// place their children top down, and the rectangles follow; the heights are
// worked out once every width is known, so wrapped text gets the right height.

#include <cstdint>
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiTree.h"

namespace eng {

class LayoutRebuilder {
  public:
    // Hash of everything the layout headed by `head` depends on; state[head]
    // and its parent's rect must be from this pass.
    static uint64_t Inputs(const UiTree& tree, size_t head);
    // Runs the layout headed by `head`, updating the rects of the nodes it sets.
    static void Run(UiTree& tree, size_t head);
    // The layout sizes of a node along `axis`, every field resolved (see ILayoutElement.h).
    static LayoutSizes SizesOf(const UiTree& tree, const UiNode& node, int axis);

  private:
    static void ChildrenOf(const UiTree& tree, const UiNode& node, int axis,
                           std::vector<LayoutChild>& out);
};

}  // namespace eng
