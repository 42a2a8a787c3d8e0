/*
 * Settles an opening of the gift bar in the saved values first, then plays a climb that only
 * displays that outcome. OnEnable sets the start and target, Fill moves processValue between them
 * and ends by showing the buttons that fit the result. A rewarded video comes back through
 * OnItemReward, or goes straight to the account if the panel no longer exists. The item name is
 * built from currentGiftIcon at each use, so that number must not move on before the unlock.
 */
#include "ui/BonusGiftPanel.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "sdk/PrefsUtil.h"
#include "ui/PanelKit.h"
#include "ui/PlayerAccount.h"
#include "ui/RewardedVideo.h"

ENG_REGISTER_COMPONENT(BonusGiftPanel, processItem, continueButton, watchAdsButton, skipButton,
                       giftIcon, iconHead, fullEffect, currentProcessValue, currentGiftIcon,
                       processValue, time)

using panelkit::SetShown;
using tolvo::sdk::PrefsUtil;

void BonusGiftPanel::OnEnable() {
    paid_ = false;
    SetShown(skipButton, false);
    SetShown(watchAdsButton, false);
    SetShown(continueButton, false);
    SetShown(fullEffect, false);
    SetShown(processItem, true);
    panelkit::Bind(watchAdsButton, [self = eng::Ref<BonusGiftPanel>(this)] {
        if (BonusGiftPanel* panel = self.get()) {
            panel->WatchAdToGetItem();
        }
    });

    currentGiftIcon = PrefsUtil::CurrentBonusGift;
    if (currentGiftIcon < 1) {
        eng::Log::Warn("bonus gift: saved item number {} is not an item; offering head1",
                       currentGiftIcon);
        currentGiftIcon = 1;
    }
    ShowIcon();

    int a = PrefsUtil::ProcessGiftBonus;
    // The start is capped at 80 so that the target never passes 100, which Fill tests for by
    // equality. A saved 40 runs from 40 to 60; a saved 95 is taken as 80 and ends on 100 instead
    // of 115.
    if (a < 0 || a > kFull - kStep) {
        const int fixed = std::clamp(a, 0, kFull - kStep);
        eng::Log::Warn("bonus gift: saved progress {} % is outside 0..{}; filling from {} %", a,
                       kFull - kStep, fixed);
        a = fixed;
    }
    currentProcessValue = a + kStep;
    processValue = static_cast<float>(a);
    // Saved before the climb begins, so leaving the panel halfway does not lose the step.
    PrefsUtil::ProcessGiftBonus = a + kStep;

    if (currentProcessValue >= kFull) {
        // The number saved below is not wrapped, so it can be one past the last item; it turns
        // into 1 here, when the bar is next full.
        if (currentGiftIcon > playeraccount::kItemCount) {
            currentGiftIcon = 1;
            ShowIcon();  // the offer is the wrapped item
        }
        PrefsUtil::ProcessGiftBonus = 0;
        PrefsUtil::CurrentBonusGift = currentGiftIcon + 1;
    }
    StartRoutine(Fill());
}

std::string BonusGiftPanel::OfferedItem() const {
    return playeraccount::ItemName(currentGiftIcon);
}

void BonusGiftPanel::ShowIcon() {
    eng::GameObject* g = giftIcon.get();
    auto* image = g ? g->GetComponent<eng::UiImage>() : nullptr;
    if (auto sprite = panelkit::SpriteNamed(iconHead, OfferedItem()); sprite && image) {
        image->sprite = sprite;
    }
}

void BonusGiftPanel::ShowBar() {
    eng::GameObject* bar = processItem.get();
    const int shown = static_cast<int>(processValue);
    panelkit::SetText(panelkit::ChildText(bar, 1), std::to_string(shown) + "%");
    if (eng::UiImage* fill = panelkit::ChildImage(bar, 0)) {
        fill->fillAmount = std::clamp(processValue / static_cast<float>(kFull), 0.0f, 1.0f);
    }
}

eng::Routine BonusGiftPanel::Fill() {
    ShowBar();
    co_await eng::Seconds(kFillDelay);
    panelkit::PlayMusic(kFillSound);
    while (processValue < static_cast<float>(currentProcessValue)) {
        // One point a frame in whole numbers, so the loop stops exactly on the target: 20 frames
        // for a step of 20.
        processValue += 1.0f;
        ShowBar();
        co_await eng::NextFrame();
    }
    if (currentProcessValue == kFull) {
        currentProcessValue = 0;
        SetShown(continueButton, false);
        SetShown(watchAdsButton, true);
        SetShown(skipButton, true);
        SetShown(fullEffect, true);
    } else {
        SetShown(continueButton, true);
    }
}

void BonusGiftPanel::WatchAdToGetItem() {
    // The name is copied at the press, because the panel may be gone when the video ends.
    rewardedvideo::Offer(
        kEvent, nullptr, [self = eng::Ref<BonusGiftPanel>(this), item = OfferedItem()] {
            if (BonusGiftPanel* panel = self.get()) {
                panel->OnItemReward();
            } else {
                playeraccount::Unlock(item, "bonus gift");  // the panel went; the item stays
            }
        });
}

void BonusGiftPanel::OnItemReward() {
    if (paid_) {
        return;
    }
    // Set before the unlock so that a repeated call can neither unlock a second item nor advance
    // the number twice.
    paid_ = true;
    playeraccount::Unlock(OfferedItem(), "bonus gift");
    SetShown(processItem, false);
    SetShown(skipButton, false);
    SetShown(watchAdsButton, false);
    SetShown(fullEffect, false);
    SetShown(continueButton, true);
    // Only after the unlock, since OfferedItem reads this number. The saved value is the one
    // OnEnable already stored for a full bar.
    currentGiftIcon += 1;
    PrefsUtil::CurrentBonusGift = currentGiftIcon;
}
