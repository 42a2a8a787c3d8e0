#pragma once
// HeadHolderSlot: the hero's head slot; shows the worn outfit item (its
// children are the items, named like the outfits).

#include <string>

#include "platform/core/Engine.h"

class HeadHolderSlot : public eng::Component {
    ENG_COMPONENT(HeadHolderSlot)

  public:
    eng::Ref<eng::GameObject> currentItem;

    void EquipItem(const std::string& itemName);
};
