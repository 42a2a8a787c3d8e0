#pragma once
// The animator controllers of the collection panels' 2D art (bones are UI
// elements; rotations are about the screen's z axis, offsets in canvas units):
//
// "Chest" (bones "Body", "Lid" under the chest tile):
//   Idle    still
//   Rotate  looping 1.8 s: a short rattle of body and lid, then rest
//   Open    one-shot 0.5 s: the chest shakes, the lid jumps off; the event
//           "OpenReward" fires at 0.9 of it (the lid is clear of the chest)
//
// "GiftBox" (bones "Box", "Box/Lid" under the gift box):
//   Idle          looping 1.4 s: the box bobs and sways
//   GiftBox_Open  one-shot 0.9 s: a shake that builds up, then the lid flies
//                 off; the event "OpenBox" fires at 0.62
//
// Registered by name on first use.

#include <memory>

#include "platform/render/animation/AnimatorController.h"

class CollectionClips {
  public:
    static constexpr const char* kChest = "Chest";
    static constexpr const char* kGiftBox = "GiftBox";
    static constexpr const char* kChestIdle = "Idle";
    static constexpr const char* kChestRotate = "Rotate";
    static constexpr const char* kChestOpen = "Open";
    static constexpr const char* kChestOpenEvent = "OpenReward";
    static constexpr const char* kGiftIdle = "Idle";
    static constexpr const char* kGiftOpen = "GiftBox_Open";
    static constexpr const char* kGiftOpenEvent = "OpenBox";

    static std::shared_ptr<eng::AnimatorController> Chest();
    static std::shared_ptr<eng::AnimatorController> GiftBox();
};
