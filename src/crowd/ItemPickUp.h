#pragma once
// ItemPickUp: a key, gift box or coin on the track, taken by the first
// soldier's standard collider that enters it (any soldier, member or not;
// `hasEnter` keeps it to one, even for two soldiers in the same step). Taking
// it hides `glow` and `mesh`, shows `key_GrabEffect`, pays the item (a key; the
// surprise gift for after the level; one coin) with its sound, and removes
// the pickup a second later.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

enum class ItemType : int32_t { Key = 0, Gift = 1, Coin = 2 };

NLOHMANN_JSON_SERIALIZE_ENUM(ItemType, {{ItemType::Key, "Key"},
                                        {ItemType::Gift, "Gift"},
                                        {ItemType::Coin, "Coin"}})

class ItemPickUp : public eng::Component {
    ENG_COMPONENT(ItemPickUp)

  public:
    eng::Ref<eng::GameObject> glow;
    eng::Ref<eng::GameObject> mesh;
    eng::Ref<eng::GameObject> key_GrabEffect;
    ItemType itemType = ItemType::Coin;
    bool hasEnter = false;

    void OnTriggerEnter(eng::Collider& other) override;
};
