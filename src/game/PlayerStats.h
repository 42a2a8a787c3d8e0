#pragma once
// PlayerStats: coins, keys, the three upgrades and the outfit items owned and
// worn. Loads from the preference store at creation and writes every change
// through at once; drives the upgrade buttons of the menu.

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
    int currentStatUpgrade = 0;
    std::shared_ptr<eng::Sprite> iconVideo;
    std::shared_ptr<eng::Sprite> iconCoin;
    // The hero's head-outfit slot, found at creation.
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
    void AddKey();
    void UpdateCoinDisplay();
    void EquipCostume(const std::string& itemName);
    void CostumeUnlock(const std::string& name);
    void LoadItemOwned();
    bool CheckItem(const std::string& name) const;
    void UpdateDisplay();
};
