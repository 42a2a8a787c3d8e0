#pragma once
// CheckReward: the reward panel after a castle battle (won or lost). Pays at
// SetReward, then fades in, counts the coins and offers to triple them for a
// rewarded video.
//
// Contract:
//   - SetReward(b, h) is called before the panel is activated: it stores the
//     amounts, writes "+(b+h)" and "+ 0", sets the ad offer to 3 x (b+h)
//     (written under `watchAdsButton` as "+N") and pays b + h at once.
//   - Each activation is a new opening: the ad is not yet watched, the skip
//     and continue buttons are hidden, the watch-ads button is shown and its
//     press bound to WatchAdsToGetBonus, and `canvasGroup` fades from 0 to 1
//     over `duration`. Then the counting (1 s to settle, 2 s in all) and,
//     2 s later, the skip button unless the ad reward was paid.
//   - WatchAdsToGetBonus logs "watch_ad_to_get_coin" on every press and does
//     nothing more while no rewarded video is ready. Only AD_REWARD_OK pays
//     (3 x total, once per opening); the total label then reads 4 x total
//     after 0.5 s, the continue button replaces the skip and ad buttons.
//   - Deactivating the panel stops its routines; a reward that arrives after
//     that is still paid.

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class CheckReward : public eng::Component {
    ENG_COMPONENT(CheckReward)

  public:
    static constexpr const char* kWatchAdEvent = "watch_ad_to_get_coin";

    eng::Ref<eng::GameObject> skipButton;
    eng::Ref<eng::GameObject> watchAdsButton;
    eng::Ref<eng::GameObject> continueButton;
    eng::Ref<eng::GameObject> winTitle;
    eng::Ref<eng::Text> bonusCoinDisplay;
    eng::Ref<eng::Text> totalCoinDisplay;
    int bonusCoin = 0;
    int havestCoin = 0;
    int totalCoin = 0;
    float temp = 0.0f;
    float duration = 2.0f;
    int adRewardBonus = 0;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    bool faded = false;
    bool isWatchAd = false;

    void Awake() override;
    void OnEnable() override;
    void SetReward(int _bonusCoin, int _havestCoin);
    void WatchAdsToGetBonus();

  private:
    eng::Routine Open();
    eng::Routine reward();
    eng::Routine ActiveContinueButton();
    eng::Routine ShowGrandTotal();
    void OnAdReward();
};
