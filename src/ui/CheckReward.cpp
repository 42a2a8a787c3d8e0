/*
 * Pays the battle's coins as soon as they are set, then runs a display that follows the payment
 * and never decides it. Activation starts Open, which fades the panel in and then starts two
 * routines side by side: one counts the labels, the other brings the skip button. A rewarded video
 * leads through OnAdReward to a second payment and a new total. The isWatchAd flag joins these
 * paths: once it is set, the count leaves the total label alone and the skip button stays away.
 */
#include "ui/CheckReward.h"

#include <memory>

#include "crowd/ButtonController.h"
#include "platform/core/Math.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "sdk/remote/CloudHelper.h"
#include "ui/RewardPanels.h"

ENG_REGISTER_COMPONENT(CheckReward, skipButton, watchAdsButton, continueButton, winTitle,
                       bonusCoinDisplay, totalCoinDisplay, bonusCoin, havestCoin, totalCoin, temp,
                       duration, adRewardBonus, canvasGroup, faded, isWatchAd)

using rewardpanels::Plus;
using rewardpanels::SetLabel;

namespace {

void SetShown(const eng::Ref<eng::GameObject>& go, bool shown) {
    if (eng::GameObject* g = go.get()) {
        g->SetActive(shown);
    }
}

// The text on the first child of `button`, or null.
eng::Text* FirstChildText(const eng::Ref<eng::GameObject>& button) {
    eng::GameObject* g = button.get();
    if (!g || g->transform().childCount() == 0) {
        return nullptr;
    }
    return g->transform().GetChild(0)->gameObject().GetComponent<eng::Text>();
}

}  // namespace

void CheckReward::Awake() {
    rewardpanels::WarnUnwired(*this, {{"skipButton", !skipButton.isUnset()},
                                      {"watchAdsButton", !watchAdsButton.isUnset()},
                                      {"continueButton", !continueButton.isUnset()},
                                      {"winTitle", !winTitle.isUnset()},
                                      {"bonusCoinDisplay", !bonusCoinDisplay.isUnset()},
                                      {"totalCoinDisplay", !totalCoinDisplay.isUnset()},
                                      {"canvasGroup", !canvasGroup.isUnset()}});
}

void CheckReward::SetReward(int _bonusCoin, int _havestCoin) {
    totalCoin = _bonusCoin + _havestCoin;
    havestCoin = _havestCoin;
    bonusCoin = _bonusCoin;
    temp = static_cast<float>(_bonusCoin);
    SetLabel(bonusCoinDisplay, Plus(totalCoin));
    SetLabel(totalCoinDisplay, "+ 0");
    // With _bonusCoin 30 and _havestCoin 70 the total is 100 and the offer 300. The offer comes on
    // top of the 100 paid below, so a watched video makes 400.
    adRewardBonus = 3 * totalCoin;
    if (eng::Text* offer = FirstChildText(watchAdsButton)) {
        offer->text = Plus(adRewardBonus);
    }
    // Paid here and not at the end of the count, so closing the panel early costs the player
    // nothing.
    rewardpanels::Pay(totalCoin, "reward panel");
}

void CheckReward::OnEnable() {
    isWatchAd = false;
    SetShown(continueButton, false);
    SetShown(skipButton, false);
    rewardpanels::SetAlpha(canvasGroup, 0.0f);
    StartRoutine(Open());
    SetShown(watchAdsButton, true);
    if (eng::GameObject* g = watchAdsButton.get()) {
        if (auto* button = g->GetComponent<ButtonController>()) {
            // The handler holds a Ref and looks the panel up at each press, so a press after the
            // panel is destroyed does nothing.
            button->CallFunc = [self = eng::Ref<CheckReward>(this)] {
                if (CheckReward* panel = self.get()) {
                    panel->WatchAdsToGetBonus();
                }
            };
        }
    }
}

eng::Routine CheckReward::Open() {
    co_await rewardpanels::FadeIn(canvasGroup, duration);
    // Started only after the fade, so the count is not spent while the panel is still transparent.
    StartRoutine(reward());
    StartRoutine(ActiveContinueButton());
}

eng::Routine CheckReward::reward() {
    float t = 0.0f;
    while (true) {
        // With totalCoin 100 and bonusCoin 30, at t = 0.25 the total label reads 25 and the bonus
        // label 22 (22.5 cut to a whole number). The count reuses havestCoin and temp, so the
        // amounts SetReward put there are overwritten.
        t += eng::Time::deltaTime();
        // Lerp clamps its factor: the numbers settle after 1 s.
        havestCoin = static_cast<int>(eng::Mathf::Lerp(0.0f, static_cast<float>(totalCoin), t));
        temp = static_cast<float>(
            static_cast<int>(eng::Mathf::Lerp(static_cast<float>(bonusCoin), 0.0f, t)));
        SetLabel(bonusCoinDisplay, Plus(static_cast<int>(temp)));
        if (!isWatchAd) {  // once paid, the grand total owns this label
            SetLabel(totalCoinDisplay, Plus(havestCoin));
        }
        if (t >= 2.0f) {
            co_return;
        }
        co_await eng::NextFrame();
    }
}

eng::Routine CheckReward::ActiveContinueButton() {
    co_await eng::Seconds(2.0f);
    // Checked after the wait, because the video may have been paid in the meantime and the
    // continue button is then already showing.
    if (!isWatchAd) {
        SetShown(skipButton, true);
    }
}

void CheckReward::WatchAdsToGetBonus() {
    tolvo::sdk::CloudHelper::logEvent(kWatchAdEvent);
    tolvo::sdk::AdsHelper* ads = tolvo::sdk::AdsHelper::Instance();
    if (!ads || !ads->isGift4Show(true)) {
        return;
    }
    using tolvo::sdk::AnalyticCommonParam;
    // Counted only once a video is ready to show; the event above counts every press.
    AnalyticCommonParam::countGiftGetMoneyEndgame =
        AnalyticCommonParam::countGiftGetMoneyEndgame + 1;
    // Shared by all copies of the callback, so a second AD_REWARD_OK from the same showing is
    // ignored.
    auto paid = std::make_shared<bool>(false);
    ads->showGift([self = eng::Ref<CheckReward>(this), paid,
                   reward = adRewardBonus](tolvo::sdk::AD_State state) {
        if (state != tolvo::sdk::AD_REWARD_OK || *paid) {
            return;
        }
        *paid = true;
        if (CheckReward* panel = self.get()) {
            panel->OnAdReward();
        } else {
            rewardpanels::Pay(reward, "reward panel");  // the panel went; the reward stays
        }
    });
}

void CheckReward::OnAdReward() {
    // Set first so that a count still running stops writing the total label.
    isWatchAd = true;
    rewardpanels::Pay(adRewardBonus, "reward panel");
    // Added after the payment, because totalCoin was already paid in SetReward. From here on the
    // field holds the grand total for the label: 300 becomes 400.
    adRewardBonus += totalCoin;
    // An inactive panel runs no routines, so the label is written directly.
    if (isActiveAndEnabled()) {
        StartRoutine(ShowGrandTotal());
    } else {
        SetLabel(totalCoinDisplay, Plus(adRewardBonus));
    }
    SetShown(continueButton, true);
    SetShown(skipButton, false);
    SetShown(watchAdsButton, false);
}

eng::Routine CheckReward::ShowGrandTotal() {
    co_await eng::Seconds(0.5f);
    SetLabel(totalCoinDisplay, Plus(adRewardBonus));
}
