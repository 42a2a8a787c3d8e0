#pragma once
// ItemToUI: a picked-up coin that flies to the coin counter and disappears.

#include "platform/core/Engine.h"

class ItemToUI : public eng::Component {
    ENG_COMPONENT(ItemToUI)

  public:
    eng::Ref<eng::GameObject> posInUI;

    void OnEnable() override;
};
