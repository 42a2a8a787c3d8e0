#pragma once
// VerticalLayoutGroup: stacks its children top to bottom, in child
// order (the rules are in HorizontalOrVerticalLayoutGroup.h).
// In prefab JSON: padding [left, right, top, bottom], spacing,
// childAlignment ("UpperLeft" ...), childControlWidth, childControlHeight,
// childForceExpandWidth, childForceExpandHeight.

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    ENG_COMPONENT(VerticalLayoutGroup)

  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace eng
