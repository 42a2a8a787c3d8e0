#pragma once
// PlayerStats: coins, keys, the three upgrades and the outfit items owned and
// worn. Loads from the preference store at creation and writes every change
// through at once; drives the upgrade buttons of the menu.
//
// Saved values out of range are repaired when loaded (coins below 0 -> 0,
// keys -> 0..3, upgrade levels below 1 -> 1, an "ItemOwned" record cut short
// -> dropped), each with one log line naming the key. Upgrade values and
// prices saturate at the int range instead of overflowing.
//
// Upgrade buttons (UIController's upgrade*button and their disabled twins)
// are addressed by child index: 0 the level text, 3 the icon, 4 the price.
// Singleton: the first one woken is Instance. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "game/Stats.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiImage.h"

class UIController;
class HeadHolderSlot;

class PlayerStats : public eng::Component {
    ENG_COMPONENT(PlayerStats)

  public:
    static inline eng::Ref<PlayerStats> Instance;

    static constexpr int kMaxKeys = 3;
    // One record of "ItemOwned": a name padded on the right with '+'.
    static constexpr size_t kItemRecordLength = 6;

    int currentCoins = 0;
    int currentKeys = 0;
    int currentSurpriseGift = 0;
    Stats playerATK;
    Stats playerDEF;
    Stats playerCoinHavest;
    eng::Ref<UIController> uIController;
    std::string currentCostumeItem;
    std::string itemOwned;
    std::vector<std::string> itemsOwned;
    bool canWatchVideoToUpgrade = true;
    // 0 none since the app started, 1 attack, 2 defence, 3 coin harvest.
    int currentStatUpgrade = 0;
    std::shared_ptr<eng::Sprite> iconVideo;
    std::shared_ptr<eng::Sprite> iconCoin;
    // The hero's head-outfit slot; looked up again whenever the hero was replaced.
    eng::Ref<HeadHolderSlot> headSlot;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadData();
    void SaveData();
    void UpdateStatsInfo();
    void UpgradeATK();
    void UpgradeDEF();
    void UpgradeCoinHavest();
    void AddCoins(int value);
    void SpendCoins(int value);
    // One key more, at most kMaxKeys.
    void AddKey();
    void UpdateCoinDisplay();
    void EquipCostume(const std::string& itemName);
    // Wears `name` and appends it to "ItemOwned" (no duplicate check). A name
    // the format cannot hold (empty, longer than 6, or with '+') is refused
    // with a log line.
    void CostumeUnlock(const std::string& name);
    void LoadItemOwned();
    // True when `name` is NOT among the items of the last LoadItemOwned.
    bool CheckItem(const std::string& name) const;
    void UpdateDisplay();

    // "head1" -> "head1+": one "ItemOwned" record.
    static std::string PadItemName(const std::string& name);
    // The names in an "ItemOwned" string (a short tail is ignored).
    static std::vector<std::string> ParseItemsOwned(const std::string& saved);

  private:
    struct UpgradeSlot;
    UIController* UI() const;
    HeadHolderSlot* HeroHeadSlot();
    Stats& StatOf(int stat);
    UpgradeSlot SlotOf(int stat) const;
    void Upgrade(int stat);
    // The upgrade itself; `paid` takes the price and counts the spending.
    void ApplyUpgrade(int stat, bool paid);
    void RepairItemOwned();
};
