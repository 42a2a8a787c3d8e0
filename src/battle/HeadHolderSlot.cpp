#include "battle/HeadHolderSlot.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(HeadHolderSlot, currentItem)

void HeadHolderSlot::EquipItem(const std::string& itemName) {
    currentItem = nullptr;
    eng::GameObject* found = nullptr;
    // Every other item is hidden, not only the previous one, so items that the
    // content left switched on cannot stack up on the head.
    for (eng::Transform* child : transform().children()) {
        eng::GameObject& item = child->gameObject();
        const bool match = !itemName.empty() && !found && item.name == itemName;
        if (match) {
            found = &item;
        }
        if (item.activeSelf() != match) {
            item.SetActive(match);
        }
    }
    if (found) {
        currentItem = found;
    } else if (!itemName.empty() && reportedMissing_.insert(itemName).second) {
        eng::Log::Warn("head slot '{}': no item named \"{}\"; the hero wears nothing on the head",
                       gameObject().name, eng::TextPreview(itemName));
    }
}
