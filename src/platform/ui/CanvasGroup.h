#pragma once
// CanvasGroup: fades and gates a whole subtree. `alpha` multiplies the
// colour alpha of every graphic below (nested groups multiply);
// `blocksRaycasts` false makes the subtree transparent to the pointer;
// `interactable` false makes buttons below ignore presses.
// `ignoreParentGroups` starts a fresh chain at this group.

#include "platform/core/Component.h"

namespace eng {

class CanvasGroup final : public Component {
    ENG_COMPONENT(CanvasGroup)

  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
