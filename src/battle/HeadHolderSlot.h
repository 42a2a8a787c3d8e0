#pragma once
// HeadHolderSlot: the hero's head slot. Its children are the head items, each
// named like the outfit it belongs to; exactly the worn one is shown.
//
// EquipItem(name) hides every other item and shows the child whose name is
// exactly `name`. "" means no item. A name that matches no child leaves the
// slot empty and is logged once per name.

#include <set>
#include <string>

#include "platform/core/Engine.h"

class HeadHolderSlot : public eng::Component {
    ENG_COMPONENT(HeadHolderSlot)

  public:
    // The head item shown now; unset when none is.
    eng::Ref<eng::GameObject> currentItem;

    void EquipItem(const std::string& itemName);

  private:
    std::set<std::string> reportedMissing_;
};
