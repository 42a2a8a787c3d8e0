#pragma once
// ItemMapModel: the record of one track module, on the root of every module
// template (and of the start piece, whose record is also the spacer). The level
// generator reads it on templates; the track building clones the templates.

#include "level/Map_item_type.h"
#include "platform/core/Engine.h"

class ItemMapModel : public eng::Component {
    ENG_COMPONENT(ItemMapModel)

  public:
    Map_item_type type = Map_item_type::Module;
    // Index in its kind's list; set by the level generator, not in the template.
    int idxinList = 0;
    // Length in boxes of 6.25 world units.
    int lenght = 0;
    bool isOverBegin = false;
    bool isEmptyEnd = true;
    int hardlevel = 1;
    int posStart = 2;
    // Where a key or gift pickup may be placed; unset = never.
    eng::Ref<eng::GameObject> itemAnchor;
};
