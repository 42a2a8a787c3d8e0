/*
 * Writes the size its object reports into that object's sizeDelta, one axis at a time; an
 * Unconstrained axis stays as it was. Both fit modes count as layout inputs, and switching the
 * component on or off marks the structure as changed.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/GameObject.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"

namespace eng {

NLOHMANN_JSON_SERIALIZE_ENUM(FitMode, {{FitMode::Unconstrained, "Unconstrained"},
                                       {FitMode::MinSize, "MinSize"},
                                       {FitMode::PreferredSize, "PreferredSize"}})

void ContentSizeFitter::SetLayout(int axis, const LayoutSizes& own, const UiRect& parent) {
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    auto* rt = GetComponent<RectTransform>();
    if (fit == FitMode::Unconstrained || !rt) {
        return;
    }
    float size = fit == FitMode::MinSize ? own.min : own.preferred;
    // sizeDelta holds what the anchors do not already span: with anchors 0 and 1 in a parent 400
    // wide, a size of 300 is stored as -100.
    rt->sizeDelta[axis] = size - (rt->anchorMax[axis] - rt->anchorMin[axis]) * parent.size()[axis];
}

void ContentSizeFitter::AddLayoutInputs(LayoutInputs& inputs) const {
    inputs.Add(static_cast<int>(horizontalFit));
    inputs.Add(static_cast<int>(verticalFit));
}

void ContentSizeFitter::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void ContentSizeFitter::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::ContentSizeFitter, horizontalFit, verticalFit)
