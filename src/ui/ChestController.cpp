/*
 * Plays a chest's entrance, takes one tap and shows what the panel put inside. OnEnable resets the
 * model and starts the bounce, and Spin allows the tap a little later. The tap updates the panel's
 * counts and pays through it at once, while the content appears only when OpenReward runs, from
 * the animation event or directly. The panel must fill in coinReward or itemName before the chest
 * is activated and tapped; a non-empty itemName takes precedence over coins.
 */
#include "ui/ChestController.h"

#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/storage/Resources.h"
#include "platform/tween/Tweens.h"
#include "ui/ChestPanelController.h"
#include "ui/CollectionClips.h"
#include "ui/PanelKit.h"

ENG_REGISTER_COMPONENT(ChestController, canOpen, scaleTime, rotateTime, distance, OpenEffect, chest,
                       anim, reward, item, coinReward, itemName, coinFX)

using panelkit::SetShown;

void ChestController::Awake() {
    if (chest.isUnset() && transform().childCount() > 0) {
        chest = transform().GetChild(0);
    }
    if (OpenEffect.isUnset() && transform().childCount() > 1) {
        OpenEffect = &transform().GetChild(1)->gameObject();
    }
    if (anim.isUnset()) {
        anim = GetComponent<eng::Animator>();
    }
    if (eng::Transform* model = chest.get(); model && !restTaken_) {
        // Kept so that each showing starts from the same size, whatever an earlier animation left
        // behind.
        restScale_ = model->localScale();
        restTaken_ = true;
    }
}

ChestPanelController* ChestController::Panel() const {
    // The search starts at the parent. A chest without a panel above it gets null, and its taps
    // are ignored.
    eng::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<ChestPanelController>() : nullptr;
}

void ChestController::OnEnable() {
    canOpen = false;
    opened_ = false;
    revealed_ = false;
    SetShown(item, false);
    SetShown(OpenEffect, false);
    if (eng::Transform* model = chest.get()) {
        eng::DOKill(*model, true);  // back at rest before the animator binds to it
    }
    if (eng::Animator* a = anim.get(); a && a->controller()) {
        a->Play(CollectionClips::kChestIdle, -1, 0.0f);
        StartRoutine(panelkit::BindWhenLaidOut(a));
    }
    if (eng::Transform* model = chest.get()) {
        model->gameObject().SetActive(true);
        model->SetLocalEulerAngles(eng::Vec3(0.0f, 180.0f, 0.0f));
        model->SetLocalScale(restScale_);
        // Two yoyo loops go out and back, so the model ends at the height it started from. With
        // the default values it moves to -70 and returns, 0.16 s each way.
        eng::DOLocalMoveY(*model, distance - 80.0f, scaleTime / 2.5f)
            .SetEase(eng::Ease::OutCirc)
            .SetLoops(2, eng::LoopType::Yoyo);
    }
    StartRoutine(Spin());
}

eng::Routine ChestController::Spin() {
    // With the default scaleTime of 0.4 this is 0.12 s, so the turn begins while the bounce is
    // still under way.
    co_await eng::Seconds(scaleTime * 0.3f);
    if (eng::Transform* model = chest.get()) {
        eng::DOLocalRotate(*model, eng::Vec3(0.0f, 360.0f, 0.0f), rotateTime,
                           eng::RotateMode::WorldAxisAdd)
            .SetEase(eng::Ease::InOutQuint);
    }
    if (eng::Animator* a = anim.get()) {
        a->Play(CollectionClips::kChestRotate, -1, 0.0f);
    }
    canOpen = true;
}

void ChestController::OnDisable() {
    if (eng::Transform* model = chest.get()) {
        // Completes running tweens instead of cutting them off, so the model is not left part way
        // through a bounce or turn.
        eng::DOKill(*model, true);
        model->gameObject().SetActive(true);
    }
    SetShown(reward, false);
    canOpen = false;
}

void ChestController::OnPointerClick(eng::PointerEventData& /*e*/) {
    ChestPanelController* panel = Panel();
    if (!canOpen || !panel || panel->currentkey <= 0) {
        return;
    }
    // Cleared before anything else so that a chest opens once; only the next showing allows a tap
    // again.
    canOpen = false;
    opened_ = true;
    // Both counts must drop before the two display calls, which read them to choose the buttons
    // and the filled keys.
    panel->currentkey -= 1;
    panel->currentChest -= 1;
    panel->UpdateDisplayPanelChest();
    panel->DisplayCurrentKey();
    SetShown(OpenEffect, true);
    if (eng::Animator* a = anim.get(); a && a->controller()) {
        a->Play(CollectionClips::kChestOpen, -1, 0.0f);
    } else {
        OpenReward();  // no animation to wait for
    }
    // Paid at the tap and not at the reveal, so hiding the panel during the animation does not
    // lose the reward.
    if (!itemName.empty()) {
        panel->TotalReward(0, itemName);
    } else {
        panel->TotalReward(coinReward, "");
    }
    panelkit::PlayOneShot(kOpenSound, kOpenVolume);
}

void ChestController::OnAnimationEvent(std::string_view functionName) {
    if (functionName == CollectionClips::kChestOpenEvent) {
        OpenReward();
    }
}

void ChestController::OpenReward() {
    // Reached from both the event and the direct call; the flag keeps a second one from starting
    // the bursts again.
    if (revealed_) {
        return;
    }
    revealed_ = true;
    if (eng::Transform* model = chest.get()) {
        eng::DOKill(*model, true);
        model->gameObject().SetActive(false);
    }
    if (!itemName.empty()) {
        if (eng::UiImage* icon = panelkit::ChildImage(item.get(), 0)) {
            // If the sprite is not found the image keeps its old picture, and the item is still
            // shown.
            if (auto sprite = eng::Resources::LoadSprite(kIconPath + itemName)) {
                icon->sprite = sprite;
            }
        }
        SetShown(item, true);
        return;
    }
    if (coinReward != 0) {
        // The three delays all count from the reveal, since the routines run side by side.
        for (float delay : {0.25f, 0.5f, 0.75f}) {
            StartRoutine(CoinBurst(delay));
        }
        panelkit::SetText(panelkit::ChildText(reward.get(), 1), std::to_string(coinReward));
        SetShown(reward, true);
    }
}

eng::Routine ChestController::CoinBurst(float delay) {
    co_await eng::Seconds(delay);
    if (eng::GameObject* fx = coinFX.get()) {
        // Placed under the chest itself, because the model has been deactivated by now and would
        // hide its children.
        eng::GameObject* burst = eng::Instantiate(*fx, &transform());
        burst->SetActive(true);
        eng::Destroy(burst, kCoinBurstLife);
    }
}
