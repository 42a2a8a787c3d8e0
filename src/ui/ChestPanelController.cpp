/*
 * Runs a round of chest opening: it hides its children, deals their contents, and lets them appear
 * one after another. The chests report back by lowering currentkey and currentChest and then
 * calling the display methods and TotalReward. When the keys run out, UpdateDisplayPanelChest
 * offers more keys for a video or, with no chest left, the way on. The end flag makes that choice
 * happen once per set of keys, and OnMoreKeys clears it for the next set.
 */
#include "ui/ChestPanelController.h"

#include "crowd/KeyDisplay.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/ChestController.h"
#include "ui/PanelKit.h"
#include "ui/PlayerAccount.h"
#include "ui/RewardedVideo.h"

ENG_REGISTER_COMPONENT(ChestPanelController, Canvas, reward, keysDisplay, skipButton,
                       getMoreKeysButton, continueButton, time, end, currentkey, currentChest,
                       itemPosition, itemReward)

using panelkit::SetShown;

ChestController* ChestPanelController::ChestAt(size_t index) const {
    // Null for an index past the children and for a child that has no ChestController, so callers
    // must check.
    if (index >= transform().childCount()) {
        return nullptr;
    }
    return transform().GetChild(index)->gameObject().GetComponent<ChestController>();
}

void ChestPanelController::OnEnable() {
    const size_t count = transform().childCount();
    for (size_t i = 0; i < count; ++i) {
        // Every child goes inactive first, so that its later activation runs the chest's OnEnable
        // and resets it.
        transform().GetChild(i)->gameObject().SetActive(false);
    }
    itemPosition = 0;
    time = kFirstChest;
    currentkey = 0;
    end = false;

    panelkit::Bind(getMoreKeysButton, [self = eng::Ref<ChestPanelController>(this)] {
        if (ChestPanelController* panel = self.get()) {
            panel->WatchAdToGetMoreKeys();
        }
    });
    SetShown(getMoreKeysButton, false);
    SetShown(keysDisplay, true);
    SetShown(continueButton, false);
    SetShown(skipButton, false);

    currentChest = static_cast<int>(count);
    // At most one chest holds the item; the others hold coins. If no item could be drawn, the
    // chest at this position gets coins too.
    itemPosition = eng::Random::Range(0, currentChest);
    itemReward = RandomItem();
    if (itemReward.empty()) {
        eng::Log::Info("chest panel: every item a chest can hold is owned; all chests hold coins");
    }
    for (size_t i = 0; i < count; ++i) {
        // The time field serves as a running delay: child i appears after kFirstChest + i *
        // kChestGap seconds. The routine waits before activating, which leaves the loop time to
        // fill the chest.
        StartRoutine(ShowChest(i, time));
        time += kChestGap;
        ChestController* c = ChestAt(i);
        if (!c) {
            eng::Log::Warn("chest panel: child '{}' is not a chest",
                           transform().GetChild(i)->gameObject().name);
            continue;
        }
        if (static_cast<int>(i) != itemPosition || itemReward.empty()) {
            // The + 1 lets kCoinsMax itself be drawn, as the upper end of the range is left out.
            c->coinReward = eng::Random::Range(kCoinsMin, kCoinsMax + 1);
            c->itemName.clear();
        } else {
            // Zero coins and a name mark the item chest. Both fields are written in either case,
            // because the chests are reused and would otherwise keep the last round's content.
            c->coinReward = 0;
            c->itemName = itemReward;
        }
    }
    currentkey = kKeys;
    playeraccount::EmptyKeys("chest panel");
    DisplayCurrentKey();
}

eng::Routine ChestPanelController::ShowChest(size_t index, float delay) {
    co_await eng::Seconds(delay);
    if (index < transform().childCount()) {
        transform().GetChild(index)->gameObject().SetActive(true);
    }
}

std::string ChestPanelController::RandomItem() const {
    return playeraccount::DrawUnownedItem(kFirstItem, kLastItem);
}

void ChestPanelController::DisplayCurrentKey() {
    eng::GameObject* row = keysDisplay.get();
    if (!row) {
        return;
    }
    // A count outside 1..3 shows every slot empty. With 2 keys, slots 0 and 1 are filled and the
    // rest are empty.
    const int filled = currentkey >= 1 && currentkey <= 3 ? currentkey : 0;
    const size_t slots = row->transform().childCount();
    for (size_t i = 0; i < slots; ++i) {
        auto* slot = row->transform().GetChild(i)->gameObject().GetComponent<KeyDisplay>();
        if (!slot) {
            continue;
        }
        if (static_cast<int>(i) < filled) {
            slot->SetImageKey();
        } else {
            slot->SetEmpty();
        }
    }
}

void ChestPanelController::UpdateDisplayPanelChest() {
    // Nothing changes while a key is left. With nine chests and three keys, the third tap leaves 0
    // keys and 6 closed chests, which brings the offer; 0 keys and 0 chests bring the continue
    // button.
    if (currentkey != 0) {
        return;
    }
    if (!end && currentChest > 1) {
        end = true;
        SetShown(keysDisplay, false);
        SetShown(getMoreKeysButton, true);
        SetShown(skipButton, true);
        playeraccount::RefreshDisplay();
    } else if (currentChest == 0 && !end) {
        end = true;
        SetShown(keysDisplay, false);
        SetShown(getMoreKeysButton, false);
        SetShown(skipButton, false);
        SetShown(continueButton, true);
    }
}

void ChestPanelController::TotalReward(int _coinReward, const std::string& _modelName) {
    // Keeps only the latest content, as each call overwrites the one before; the account calls
    // below do the adding up.
    reward.coinReward = _coinReward;
    reward.model = _modelName;
    // Zero coins or an empty name means that part is absent, so a chest's call pays one kind of
    // reward.
    if (_coinReward != 0) {
        playeraccount::AddCoins(_coinReward, "chest panel");
    }
    if (!_modelName.empty()) {
        playeraccount::Unlock(_modelName, "chest panel");
    }
}

void ChestPanelController::WatchAdToGetMoreKeys() {
    using tolvo::sdk::AnalyticCommonParam;
    rewardedvideo::Offer(kEvent, &AnalyticCommonParam::countGiftGetMoreKey,
                         [self = eng::Ref<ChestPanelController>(this)] {
                             // The extra keys exist only in this panel's round, so nothing is
                             // granted if it is gone.
                             if (ChestPanelController* panel = self.get()) {
                                 panel->OnMoreKeys();
                             }
                         });
}

void ChestPanelController::OnMoreKeys() {
    // Set and not added, since the offer appears only at 0 keys.
    currentkey = kMoreKeys;
    // Without this, using up the new keys would bring neither another offer nor the continue
    // button.
    end = false;
    SetShown(keysDisplay, true);
    SetShown(getMoreKeysButton, false);
    SetShown(skipButton, true);
    DisplayCurrentKey();
}
