#pragma once
// ChestPanelController: the chest panel. Its children are the chests
// (ChestController, nine in the game's panel); three keys open three of them,
// each holds coins except one that holds an outfit item.
//
// Each activation deals a new panel:
//   - every chest is hidden; the keys row is shown, the more-keys, continue
//     and skip buttons hidden; the more-keys press is bound to
//     WatchAdToGetMoreKeys;
//   - the item chest is drawn among the chests, its item among head1..head26
//     the player does not own (none left: it becomes a coin chest); every other
//     chest holds 100..149 coins;
//   - the chests pop in one by one, 0.1 s after the opening and 0.08 s apart;
//   - the panel grants 3 keys of its own and the player's held keys become 0.
// After every opened chest (UpdateDisplayPanelChest), once the keys are used
// up: with more than one chest closed, the more-keys offer and the skip button
// replace the keys row; with none closed, the continue button does. With
// exactly one closed the buttons stay as they were.
// WatchAdToGetMoreKeys logs "watch_ad_to_get_key" on every press; a video
// (counted in "countGiftGetMoreKey") that reports AD_REWARD_OK grants 2 keys
// and brings the keys row back with the skip button.
// `Canvas` is kept for scenes that name it: overlay canvases need no camera.

#include <string>

#include "platform/core/Engine.h"
#include "ui/Reward.h"

class ChestController;

class ChestPanelController : public eng::Component {
    ENG_COMPONENT(ChestPanelController)

  public:
    static constexpr int kKeys = 3;
    static constexpr int kMoreKeys = 2;
    static constexpr float kFirstChest = 0.1f;
    static constexpr float kChestGap = 0.08f;
    static constexpr int kCoinsMin = 100, kCoinsMax = 149;
    static constexpr int kFirstItem = 1, kLastItem = 26;
    static constexpr const char* kEvent = "watch_ad_to_get_key";

    eng::Ref<eng::GameObject> Canvas;
    Reward reward;
    // Children 0, 1, 2 are KeyDisplay slots.
    eng::Ref<eng::GameObject> keysDisplay;
    eng::Ref<eng::GameObject> skipButton;
    eng::Ref<eng::GameObject> getMoreKeysButton;
    eng::Ref<eng::GameObject> continueButton;
    float time = 0.0f;
    bool end = false;
    int currentkey = 0;
    int currentChest = 0;
    int itemPosition = 0;
    std::string itemReward;

    void OnEnable() override;
    void WatchAdToGetMoreKeys();
    void TotalReward(int _coinReward, const std::string& _modelName);
    void UpdateDisplayPanelChest();
    void DisplayCurrentKey();
    // "head<n>" for n uniform in 1..26 that is not owned; "" when all are.
    std::string RandomItem() const;

    // The chest of child `index`, or null.
    ChestController* ChestAt(size_t index) const;

  private:
    eng::Routine ShowChest(size_t index, float delay);
    void OnMoreKeys();
};
