#pragma once
// ItemPickUp: a key, gift or coin on the track, taken by the first soldier
// that enters it.

#include <cstdint>

#include "platform/core/Engine.h"

enum class ItemType : int32_t { Key = 0, Gift = 1, Coin = 2 };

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
