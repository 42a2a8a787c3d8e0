/*
 * Takes one gift from closed to paid, guarded by two flags that OnEnable clears: isOpenGift is set
 * when the video reward arrives, paid_ when the contents are handed out. WatchAdsToOpenGift offers
 * the video, OnVideoReward starts the opening animation, and OpenBox draws the contents.
 * OnVideoReward calls OpenBox itself only when the animation cannot play. PayCoins serves both the
 * coin draw and the case where no item is left to give.
 */
#include "ui/SurpriseGiftPanel.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/render/animation/Animator.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/CollectionClips.h"
#include "ui/PanelKit.h"
#include "ui/PlayerAccount.h"
#include "ui/RewardedVideo.h"

ENG_REGISTER_COMPONENT(SurpriseGiftPanel, giftBox, skipButton, WatchAds, continueButton, iconHead,
                       textReward, itemReward, openEffect, coinReward, iconReward, isOpenGift)

using panelkit::SetShown;

eng::GameObject* SurpriseGiftPanel::ItemFrame() const {
    eng::UiImage* image = itemReward.get();
    eng::Transform* parent = image ? image->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

void SurpriseGiftPanel::OnEnable() {
    isOpenGift = false;
    paid_ = false;
    SetShown(WatchAds, true);
    SetShown(giftBox, true);
    if (eng::GameObject* box = giftBox.get()) {
        if (auto* anim = box->GetComponent<eng::Animator>(); anim && anim->controller()) {
            // Starts the idle state from its beginning, so a box left in its open state by an
            // earlier opening is closed again.
            anim->Play(CollectionClips::kGiftIdle, -1, 0.0f);
        }
    }
    if (eng::Text* t = textReward.get()) {
        t->gameObject().SetActive(false);
    }
    if (eng::GameObject* frame = ItemFrame()) {
        frame->SetActive(false);
    }
    SetShown(continueButton, false);
    SetShown(skipButton, false);
    SetShown(openEffect, false);
    panelkit::Bind(WatchAds, [self = eng::Ref<SurpriseGiftPanel>(this)] {
        if (SurpriseGiftPanel* panel = self.get()) {
            panel->WatchAdsToOpenGift();
        }
    });
    StartRoutine(ShowSkip());
}

eng::Routine SurpriseGiftPanel::ShowSkip() {
    co_await eng::Seconds(kSkipDelay);
    // Tested after the wait, because the reward may arrive during it. The flag is set as the
    // animation starts, not when it ends, so the skip button does not pop up halfway through.
    if (!isOpenGift) {
        SetShown(skipButton, true);
    }
}

void SurpriseGiftPanel::WatchAdsToOpenGift() {
    using tolvo::sdk::AnalyticCommonParam;
    // The reward callback can run much later than the press, so it holds a Ref and does nothing if
    // the panel is gone by then.
    rewardedvideo::Offer(kEvent, &AnalyticCommonParam::countGiftGetMoreBox,
                         [self = eng::Ref<SurpriseGiftPanel>(this)] {
                             if (SurpriseGiftPanel* panel = self.get()) {
                                 panel->OnVideoReward();
                             }
                         });
}

void SurpriseGiftPanel::OnVideoReward() {
    // A second reward within the same opening is dropped, so the sound and the animation do not
    // restart.
    if (isOpenGift) {
        return;
    }
    panelkit::PlayOneShot(kOpenSound, 1.0f);
    isOpenGift = true;
    eng::GameObject* box = giftBox.get();
    auto* anim = box ? box->GetComponent<eng::Animator>() : nullptr;
    // The payout waits for an event in this animation. If the box is missing, inactive or has no
    // controller, that event would not come, so the other branch opens the box directly.
    if (anim && box->activeInHierarchy() && anim->controller()) {
        anim->Play(CollectionClips::kGiftOpen, -1, 0.0f);
    } else {
        eng::Log::Warn("surprise gift: the box cannot play \"{}\"; opening it at once",
                       CollectionClips::kGiftOpen);
        SetShown(giftBox, false);
        OpenBox();
    }
}

void SurpriseGiftPanel::PayCoins() {
    // The upper bound is exclusive, hence the + 1: Range(1000, 3000) can return 2999.
    coinReward = eng::Random::Range(kCoinsMin, kCoinsMax + 1);
    if (eng::Text* t = textReward.get()) {
        t->text = "+" + std::to_string(coinReward);
        t->gameObject().SetActive(true);
    }
    playeraccount::AddCoins(coinReward, "surprise gift");
}

void SurpriseGiftPanel::OpenBox() {
    if (paid_) {
        return;
    }
    // Set before anything is drawn or paid, so a repeated call returns above and cannot pay twice.
    paid_ = true;
    const int r = eng::Random::Range(0, 100);
    iconReward.clear();
    // r = 80 still gives coins and r = 81 is the first item draw, which leaves 81..99, 19 values,
    // for items.
    if (r > kCoinChance - 1) {
        // The predicate limits the draw to names that have an icon. An empty result means no item
        // is left, and the empty iconReward then selects the coin branch below.
        iconReward = playeraccount::DrawUnownedItem(
            kFirstItem, kLastItem,
            [this](const std::string& name) { return !!panelkit::SpriteNamed(iconHead, name); });
        if (iconReward.empty()) {
            eng::Log::Info("surprise gift: every item it can give is owned; it holds coins");
        }
    }
    SetShown(WatchAds, false);
    SetShown(skipButton, false);
    SetShown(continueButton, true);
    SetShown(openEffect, true);
    if (iconReward.empty()) {
        PayCoins();
        return;
    }
    // Clears the amount left by an earlier opening, since this one holds an item.
    coinReward = 0;
    if (eng::GameObject* frame = ItemFrame()) {
        frame->SetActive(true);
    }
    if (eng::UiImage* image = itemReward.get()) {
        if (auto sprite = panelkit::SpriteNamed(iconHead, iconReward)) {
            image->sprite = sprite;
        }
        image->gameObject().SetActive(true);
    }
    playeraccount::Unlock(iconReward, "surprise gift");
}
