#pragma once
// ContentSizeFitter: sizes its own RectTransform to its content, per axis:
//   Unconstrained  leaves that axis alone
//   MinSize        the object's minimum layout size
//   PreferredSize  its preferred layout size: a Text's text, a layout
//                  group's children (so a list grows with its items), a
//                  LayoutElement's values, a sprite's pixel size
// The size is set keeping the anchors (SetSizeWithCurrentAnchors), so the
// pivot decides which way it grows. It runs with the layout it belongs to,
// when an input changes (see LayoutRebuilder.h), before the group on the same
// object places the children. A child of a layout group is sized by the group;
// put the fitter on the group instead.

#include "platform/core/Component.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace eng {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter final : public Component {
    ENG_COMPONENT(ContentSizeFitter)

  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sets the size along `axis` from the object's own layout sizes `own`,
    // inside a parent rectangle `parent`.
    void SetLayout(int axis, const LayoutSizes& own, const UiRect& parent);
    void AddLayoutInputs(LayoutInputs& inputs) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
