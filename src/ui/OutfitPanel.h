#pragma once
// OutfitPanel: the outfit pages (its children, in page order; each holds nine
// ItemOutfit tiles). Items are unlocked by the jackpot: a short lottery that
// flashes the locked tiles of the shown page in turn and unlocks one of them
// for the page's price (1000, 2000, 3000; pages past 3 keep the last price).
//
// Opening (OnEnable): the watch-ad button reads "+200" and is bound to
// WatchAdToGetCoin, the unlock button shown and bound to UnlockItem, its
// greyed twin hidden; owned items are unlocked on their tiles (LoadItem) and
// the worn one marked (SelectCurrentOutFit).
// Every frame: the page's price goes on both unlock buttons' labels (child 0);
// with every tile of the shown page unlocked both are hidden, otherwise the
// unlock button shows and its greyed twin covers it while the coins are below
// the price.
// UnlockItem (ignored while rolling) draws b in 5..9 and runs JackPot(0, b,
// shown page). JackPot with one locked tile pays and unlocks it at once (one
// flash); with none it ends; otherwise it flashes b locked tiles in index
// order (0.2 s each, wrapping after the ninth) and then pays and unlocks the
// tile after the last flashed one, or, when that one is unlocked, the first
// locked tile. A page change during the flashes cancels it: nothing is paid.
// Paying spends the price, adds it to "spendMoneyBuySkin" and refreshes the
// coins; unlocking plays "UnlockSkin" at 0.7 and unlocks and wears the item
// (PlayerStats.CostumeUnlock). Closing the panel ends a roll unpaid.
// WatchAdToGetCoin logs "watch_ad_to_get_coin" on every press; a rewarded
// video (counted in "countGiftGetMoneyInSkin") pays 200 coins, only on
// AD_REWARD_OK.

#include <string>
#include <vector>

#include "platform/core/Engine.h"

class ItemOutfit;
class SwipeMenu;

class OutfitPanel : public eng::Component {
    ENG_COMPONENT(OutfitPanel)

  public:
    static constexpr int kTilesPerPage = 9;
    static constexpr int kAdCoins = 200;
    static constexpr float kFlashStep = 0.2f;
    static constexpr int kMinSteps = 5, kMaxSteps = 9;
    static constexpr const char* kEvent = "watch_ad_to_get_coin";
    static constexpr const char* kUnlockSound = "UnlockSkin";
    static constexpr float kUnlockVolume = 0.7f;

    int coinRequirePage1 = 1000;
    int coinRequirePage2 = 2000;
    int coinRequirePage3 = 3000;
    int coinRequire = 1000;
    eng::Ref<eng::GameObject> buttonUnlock;
    eng::Ref<eng::GameObject> buttonUnlockDisable;
    eng::Ref<eng::GameObject> watchAdbutton;
    eng::Ref<eng::GameObject> currentPage;
    eng::Ref<SwipeMenu> swipe;
    bool isRolling = false;
    std::vector<std::string> itemsOwned;
    int itemCount = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void UnlockItem();
    void WatchAdToGetCoin();
    void DeSelectsAll();
    void SelectCurrentOutFit();
    void LoadItem();
    eng::Routine JackPot(int a, int b, int _currentPage);

    // The tiles of page `page` (1-based), in index order.
    std::vector<ItemOutfit*> Tiles(int page) const;
    // The price of one unlock on `page`.
    int PriceOf(int page) const;

  private:
    eng::GameObject* PageObject(int page) const;
    void Pay(int price);
    void UnlockTile(ItemOutfit& tile);
    void Finish();
};
