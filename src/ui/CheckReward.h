#pragma once
// CheckReward: the reward panel after a castle battle (won or lost). Pays at
// SetReward, then fades in, counts the coins and offers to triple them for a
// rewarded video.

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

class CheckReward : public eng::Component {
    ENG_COMPONENT(CheckReward)

  public:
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

    void OnEnable() override;
    void SetReward(int _bonusCoin, int _havestCoin);
    void WatchAdsToGetBonus();
};
