#pragma once
// SurpriseGiftPanel: the end-of-run panel of a run that picked up a gift box.
// The closed box opens for a rewarded video and holds coins (81 in 100) or an
// outfit item (19 in 100).
//
// Each activation is an opening: nothing is open yet; the watch-ads button
// and the box are shown (the box idles), the reward text, the item frame and
// the continue and skip buttons hidden; the watch-ads press is bound to
// WatchAdsToOpenGift; 2 s later the skip button shows unless the box opened.
// WatchAdsToOpenGift logs "watch_ad_to_get_item" on every press; when a video
// can be shown it counts "countGiftGetMoreBox" and shows it; AD_REWARD_OK plays
// "Star Collect" and the box's "GiftBox_Open" state, whose event (through
// GiftBoxController) calls OpenBox.
// OpenBox pays once per opening: r in 0..99; r <= 80 pays 1000..2999 coins
// ("+N" on the reward text); otherwise it unlocks and wears an item
// "head0".."head26" the player does not own, drawn among those with an icon
// in `iconHead` (so head0, which has none, is never given). With no such item
// left the gift pays coins instead. Either way the continue button replaces
// the watch-ads and skip buttons and `openEffect` bursts.
// The continue and skip actions belong to the UI controller.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/storage/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

class SurpriseGiftPanel : public eng::Component {
    ENG_COMPONENT(SurpriseGiftPanel)

  public:
    static constexpr const char* kEvent = "watch_ad_to_get_item";
    static constexpr const char* kOpenSound = "Star Collect";
    static constexpr float kSkipDelay = 2.0f;
    static constexpr int kCoinChance = 81;  // r in 0..99 at most 80: coins
    static constexpr int kCoinsMin = 1000, kCoinsMax = 2999;
    static constexpr int kFirstItem = 0, kLastItem = 26;

    // Carries an Animator (controller "GiftBox") and a GiftBoxController.
    eng::Ref<eng::GameObject> giftBox;
    eng::Ref<eng::GameObject> skipButton;
    eng::Ref<eng::GameObject> WatchAds;
    eng::Ref<eng::GameObject> continueButton;
    std::vector<std::shared_ptr<eng::Sprite>> iconHead;
    eng::Ref<eng::Text> textReward;
    // Its parent object frames it.
    eng::Ref<eng::UiImage> itemReward;
    // Shown when the box opens (confetti); optional.
    eng::Ref<eng::GameObject> openEffect;
    int coinReward = 0;
    std::string iconReward;
    bool isOpenGift = false;

    void OnEnable() override;
    void WatchAdsToOpenGift();
    void OpenBox();

  private:
    eng::Routine ShowSkip();
    void OnVideoReward();
    void PayCoins();
    eng::GameObject* ItemFrame() const;
    bool paid_ = false;
};
