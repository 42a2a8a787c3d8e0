#pragma once
// HorizontalLayoutGroup: places its children side by side, left to right,
// in child order (the rules are in HorizontalOrVerticalLayoutGroup.h).
// In prefab JSON: padding [left, right, top, bottom], spacing,
// childAlignment ("UpperLeft" ...), childControlWidth, childControlHeight,
// childForceExpandWidth, childForceExpandHeight.

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    ENG_COMPONENT(HorizontalLayoutGroup)

  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace eng
