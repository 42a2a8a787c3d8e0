#pragma once
// BonusGiftPanel: the end-of-run panel whose bar fills by 20 % at every
// opening; at 100 % the player may watch a rewarded video for the outfit item
// shown on it.
//
// Each activation is an opening:
//   - the continue, watch-ads and skip buttons are hidden, the bar shown, the
//     watch-ads press bound to WatchAdToGetItem;
//   - the item on offer is the saved "CurrentBonusGift" (head<N>, its icon
//     from `iconHead` by name; no icon: the image keeps what it had);
//   - the bar goes from the saved "ProcessGiftBonus" a to a + 20, and a + 20
//     is saved at once. At 100 the bar's save goes back to 0 and the next item
//     (N + 1, after 27 comes 1) is saved for the next fill, whether or not the
//     player takes this one;
//   - the bar shows a, then after 1 s ("FillProgress") climbs 1 % a frame;
//     at its end a full bar shows the watch-ads and skip buttons, any other
//     the continue button.
// A saved progress outside 0..80 (a broken save) is logged and taken as the
// nearest of 0 and 80, so every fill still ends on a full bar.
// WatchAdToGetItem logs "watch_ad_to_get_item" on every press; only a
// rewarded video's AD_REWARD_OK unlocks and wears the item (once per
// opening) and leaves the continue button. The continue and skip actions
// belong to the UI controller (its backToMenuButton list).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/storage/Image.h"

class BonusGiftPanel : public eng::Component {
    ENG_COMPONENT(BonusGiftPanel)

  public:
    static constexpr int kStep = 20;
    static constexpr int kFull = 100;
    static constexpr float kFillDelay = 1.0f;
    static constexpr const char* kEvent = "watch_ad_to_get_item";
    static constexpr const char* kFillSound = "FillProgress";

    // Child 0 the fill image, child 1 the label.
    eng::Ref<eng::GameObject> processItem;
    eng::Ref<eng::GameObject> continueButton;
    eng::Ref<eng::GameObject> watchAdsButton;
    eng::Ref<eng::GameObject> skipButton;
    eng::Ref<eng::GameObject> giftIcon;
    std::vector<std::shared_ptr<eng::Sprite>> iconHead;
    // Shown while the item on offer waits (a glow, sparkles); optional.
    eng::Ref<eng::GameObject> fullEffect;
    int currentProcessValue = 0;
    int currentGiftIcon = 1;
    float processValue = 0.0f;
    float time = 0.0f;

    void OnEnable() override;
    void WatchAdToGetItem();

    // The item on offer now ("head" + currentGiftIcon).
    std::string OfferedItem() const;

  private:
    eng::Routine Fill();
    void ShowBar();
    void ShowIcon();
    void OnItemReward();
    bool paid_ = false;
};
