/*
 * Runs the outfit shop: it marks owned and worn items on the tiles, keeps the unlock buttons in
 * step with price and coins, and sells a random locked item through a timed walk over the page.
 * The page on show comes from the static SwipeMenu::currentPage, which Update reads each frame and
 * the walk compares with its starting page. Coins, ownership and the worn item live in the player
 * account, so tiles are refreshed from it on opening and after a roll. isRolling admits one roll
 * at a time.
 */
#include "ui/OutfitPanel.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/prefab/ComponentRegistry.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "ui/ItemOutfit.h"
#include "ui/PanelKit.h"
#include "ui/PlayerAccount.h"
#include "ui/RewardedVideo.h"
#include "ui/SwipeMenu.h"

ENG_REGISTER_COMPONENT(OutfitPanel, coinRequirePage1, coinRequirePage2, coinRequirePage3,
                       coinRequire, buttonUnlock, buttonUnlockDisable, watchAdbutton, currentPage,
                       swipe, isRolling, itemsOwned, itemCount)

using panelkit::SetShown;
using tolvo::sdk::AnalyticCommonParam;

namespace {
constexpr const char* kWho = "outfit panel";
}

void OutfitPanel::OnEnable() {
    SetShown(watchAdbutton, true);
    panelkit::SetText(panelkit::ChildText(watchAdbutton.get(), 0), "+" + std::to_string(kAdCoins));
    // The action holds an engine reference, not a bare this, so a press after the panel is gone
    // finds null and does nothing.
    panelkit::Bind(watchAdbutton, [self = eng::Ref<OutfitPanel>(this)] {
        if (OutfitPanel* panel = self.get()) {
            panel->WatchAdToGetCoin();
        }
    });
    SetShown(buttonUnlock, true);
    SetShown(buttonUnlockDisable, false);
    panelkit::Bind(buttonUnlock, [self = eng::Ref<OutfitPanel>(this)] {
        if (OutfitPanel* panel = self.get()) {
            panel->UnlockItem();
        }
    });
    swipe = GetComponent<SwipeMenu>();
    // Ownership goes on the tiles first, then the worn mark.
    LoadItem();
    SelectCurrentOutFit();
}

void OutfitPanel::OnDisable() {
    isRolling = false;  // its routine ended with the panel: nothing was paid
}

// Turns a 1-based page number into a child index: page 1 is child 0. Page 0, a negative page or
// one past the last child gives null, which Tiles turns into an empty list.
eng::GameObject* OutfitPanel::PageObject(int page) const {
    if (page < 1 || static_cast<size_t>(page) > transform().childCount()) {
        return nullptr;
    }
    return &transform().GetChild(static_cast<size_t>(page - 1))->gameObject();
}

std::vector<ItemOutfit*> OutfitPanel::Tiles(int page) const {
    std::vector<ItemOutfit*> tiles;
    if (eng::GameObject* p = PageObject(page)) {
        for (eng::Transform* child : p->transform().children()) {
            // Children without an ItemOutfit are skipped, so a tile's index here can differ from
            // its child index.
            if (auto* tile = child->gameObject().GetComponent<ItemOutfit>()) {
                tiles.push_back(tile);
            }
        }
    }
    return tiles;
}

int OutfitPanel::PriceOf(int page) const {
    if (page <= 1) {
        return coinRequirePage1;
    }
    return page == 2 ? coinRequirePage2 : coinRequirePage3;
}

void OutfitPanel::LoadItem() {
    itemsOwned = playeraccount::OwnedItems();
    const int pages = static_cast<int>(transform().childCount());
    for (int page = 1; page <= pages; ++page) {
        for (ItemOutfit* tile : Tiles(page)) {
            // Ownership is matched by icon sprite name. Tiles are only ever unlocked here, never
            // locked again.
            if (std::find(itemsOwned.begin(), itemsOwned.end(), tile->GetItemName()) !=
                itemsOwned.end()) {
                tile->Unlock();
            }
        }
    }
}

void OutfitPanel::DeSelectsAll() {
    const int pages = static_cast<int>(transform().childCount());
    for (int page = 1; page <= pages; ++page) {
        for (ItemOutfit* tile : Tiles(page)) {
            tile->DeSelect();
        }
    }
}

void OutfitPanel::SelectCurrentOutFit() {
    DeSelectsAll();
    const std::string worn = playeraccount::WornItem();
    // Leaving early matters: a tile without an icon has an empty name and would match an empty
    // worn item.
    if (worn.empty()) {
        return;
    }
    const int pages = static_cast<int>(transform().childCount());
    for (int page = 1; page <= pages; ++page) {
        for (ItemOutfit* tile : Tiles(page)) {
            if (tile->GetItemName() == worn) {
                tile->SelectItem();
            }
        }
    }
}

void OutfitPanel::Update() {
    const int page = SwipeMenu::currentPage;
    if (page >= 1 && page <= 3) {
        coinRequire = PriceOf(page);
    }
    const std::string price = std::to_string(coinRequire);
    panelkit::SetText(panelkit::ChildText(buttonUnlock.get(), 0), price);
    panelkit::SetText(panelkit::ChildText(buttonUnlockDisable.get(), 0), price);

    currentPage = PageObject(page);
    const std::vector<ItemOutfit*> tiles = Tiles(page);
    itemCount = static_cast<int>(std::count_if(tiles.begin(), tiles.end(),
                                               [](const ItemOutfit* t) { return t->isUnlocked; }));
    // A missing page has no tiles, so 0 equals 0 and both buttons are hidden as on a completed
    // page.
    if (itemCount == static_cast<int>(tiles.size())) {
        SetShown(buttonUnlock, false);
        SetShown(buttonUnlockDisable, false);
    } else {
        SetShown(buttonUnlock, true);
        // The normal button stays active underneath; only the greyed twin follows the coin
        // balance, so coins from a video uncover it on the next frame.
        SetShown(buttonUnlockDisable, playeraccount::Coins() < coinRequire);
    }
}

void OutfitPanel::UnlockItem() {
    if (isRolling) {
        return;
    }
    isRolling = true;
    // The upper end of Range is exclusive, hence the + 1 to make 9 possible.
    const int b = eng::Random::Range(kMinSteps, kMaxSteps + 1);
    // The page at the moment of the press is passed along, which fixes the tiles and price for the
    // whole roll.
    StartRoutine(JackPot(0, b, SwipeMenu::currentPage));
}

void OutfitPanel::Pay(int price) {
    playeraccount::SpendCoins(price, kWho);
    AnalyticCommonParam::spendMoneyBuySkin = AnalyticCommonParam::spendMoneyBuySkin + price;
    playeraccount::RefreshDisplay();
}

void OutfitPanel::UnlockTile(ItemOutfit& tile) {
    tile.Unlock();
    panelkit::PlayOneShot(kUnlockSound, kUnlockVolume);
    playeraccount::Unlock(tile.GetItemName(), kWho);
}

// Every way out of JackPot passes through here, or isRolling would stay set and later presses
// would be ignored. The worn mark is read again because a win also changes the worn item.
void OutfitPanel::Finish() {
    DeSelectsAll();
    SelectCurrentOutFit();
    isRolling = false;
}

eng::Routine OutfitPanel::JackPot(int a, int b, int _currentPage) {
    isRolling = true;
    const int price = PriceOf(_currentPage);
    eng::GameObject* rollPage = PageObject(_currentPage);
    const std::vector<ItemOutfit*> tiles = Tiles(_currentPage);
    // Tiles are held by reference because the walk sleeps between flashes and one could be
    // destroyed meanwhile; a tile that is gone then counts as not locked.
    std::vector<eng::Ref<ItemOutfit>> refs(tiles.begin(), tiles.end());
    const auto locked = [&refs](size_t i) {
        ItemOutfit* t = refs[i].get();
        return t && !t->isUnlocked;
    };
    size_t lockedCount = 0;
    for (size_t i = 0; i < refs.size(); ++i) {
        lockedCount += locked(i) ? 1 : 0;
    }
    if (lockedCount == 0 || !rollPage) {
        Finish();
        co_return;
    }
    // With one candidate there is nothing to draw, so this branch pays and unlocks without
    // suspending.
    if (lockedCount == 1) {
        for (size_t i = 0; i < refs.size(); ++i) {
            if (locked(i)) {
                Pay(price);
                refs[i]->HightLightItem();
                UnlockTile(*refs[i]);
            }
        }
        Finish();
        co_return;
    }
    const std::string rollName = rollPage->name;
    const size_t n = refs.size();
    size_t i = 0;
    size_t passed = 0;  // unlocked tiles passed in a row; a whole round of them ends the walk
    while (a < b && passed < n) {
        // Looked up afresh at each step, since the player can swipe while the routine sleeps.
        eng::GameObject* shown = PageObject(SwipeMenu::currentPage);
        if (!shown || shown->name != rollName) {
            Finish();  // the player left the page: no draw, nothing paid
            co_return;
        }
        if (locked(i)) {
            // The count must restart at each locked tile. With two locked tiles among nine, each
            // round passes seven unlocked ones, and a running total would end the walk during the
            // second round.
            passed = 0;
            refs[i]->HightLightItem();
            co_await eng::Seconds(kFlashStep);
            a += 1;
        } else {
            ++passed;
        }
        // Advances after a flash too, so the walk ends one past the last flashed tile. With all
        // nine locked, b = 5 flashes 0 to 4 and lands on 5; b = 9 flashes all and wraps to 0.
        i = (i + 1) % n;
    }
    size_t winner = i;
    // With only 1, 4 and 7 locked and b = 5, the flashes go 1, 4, 7, 1, 4 and i stops at 5, which
    // is unlocked, so tile 1 wins. The value n marks that no locked tile is left.
    if (!locked(winner)) {
        winner = n;
        for (size_t k = 0; k < n; ++k) {
            if (locked(k)) {
                winner = k;
                break;
            }
        }
    }
    // Payment waits until a winner is certain; if every tile was unlocked during the walk, nothing
    // is charged.
    if (winner < n) {
        Pay(price);
        UnlockTile(*refs[winner]);
    }
    Finish();
}

void OutfitPanel::WatchAdToGetCoin() {
    // The callback captures nothing, unlike the button actions above, so it needs no live panel.
    rewardedvideo::Offer(kEvent, &AnalyticCommonParam::countGiftGetMoneyInSkin, [] {
        playeraccount::AddCoins(kAdCoins, kWho);  // paid even if the panel went meanwhile
        playeraccount::RefreshDisplay();
    });
}
