#pragma once
// LayoutElement: explicit layout sizes for its object, overriding what its
// Text, UiImage or layout group report (it has priority 1, they have 0).
// A value below zero (the default, -1) leaves that size to the others.
// `ignoreLayout` takes the object out of its parent group's layout: the
// group neither places it nor counts it.

#include "platform/core/Component.h"
#include "platform/ui/ILayoutElement.h"

namespace eng {

class LayoutElement final : public Component, public ILayoutElement {
    ENG_COMPONENT(LayoutElement)

  public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
    int layoutPriority = 1;

    LayoutSizes GetLayoutSizes(int axis) override;
    int LayoutPriority() const override { return layoutPriority; }
    void AddLayoutInputs(LayoutInputs& inputs) const override;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
