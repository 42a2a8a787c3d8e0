#pragma once
// ItemToUI: a collected item that flies to a UI element (`posInUI`, else the
// object tagged "Pos_Coin", the coin counter) in 1 s with the default easing
// and removes itself on arrival. Each time it is enabled it flies again from
// where it is.
//
// On a UI object (one with a RectTransform) it moves in screen space. On a 3D
// object it flies toward the point a few units in front of the main camera
// that lies under the UI element on screen, following the camera as it moves,
// and shrinks on the way, so a coin picked on the track is seen to land in the
// counter. With no target to fly to it rises and shrinks away instead.

#include "platform/core/Engine.h"

class ItemToUI : public eng::Component {
    ENG_COMPONENT(ItemToUI)

  public:
    static constexpr const char* POS_COIN_TAG = "Pos_Coin";

    eng::Ref<eng::GameObject> posInUI;

    void OnEnable() override;
};
