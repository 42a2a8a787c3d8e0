/*
 * Feeds hand-set sizes into layout, handing out the width or height fields unfiltered, negatives
 * included, since the reader skips those. Enabling or disabling the element reports a structure
 * change to UiSystem.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/prefab/ComponentRegistry.h"
#include "platform/ui/UiSystem.h"

namespace eng {

LayoutSizes LayoutElement::GetLayoutSizes(int axis) {
    if (axis == 0) {
        return LayoutSizes{minWidth, preferredWidth, flexibleWidth};
    }
    return LayoutSizes{minHeight, preferredHeight, flexibleHeight};
}

// Covers both axes at once, because one hash decides whether the whole layout runs again.
void LayoutElement::AddLayoutInputs(LayoutInputs& inputs) const {
    inputs.Add(ignoreLayout);
    for (float v :
         {minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight}) {
        inputs.Add(v);
    }
    inputs.Add(layoutPriority);
}

void LayoutElement::OnEnable() {
    UiSystem::NoteStructureChanged(*this);
}

void LayoutElement::OnDisable() {
    UiSystem::NoteStructureChanged(*this);
}

}  // namespace eng

ENG_REGISTER_COMPONENT(eng::LayoutElement, ignoreLayout, minWidth, minHeight, preferredWidth,
                       preferredHeight, flexibleWidth, flexibleHeight, layoutPriority)
