/*
 * Loads the saved counters once, changes them in memory, writes them back and repaints the menu.
 * The three upgrade buttons all end in Upgrade, which either takes coins or plays a reward video;
 * ApplyUpgrade then does the work common to both. Values and prices are derived from the levels,
 * so a level change has to be followed by UpdateStatsInfo before UpdateDisplay, which reads the
 * prices. Button objects are looked up through UIController at each use, and a missing one is
 * skipped, so the numbers stay right without a menu.
 */
#include "game/PlayerStats.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "battle/HeadHolderSlot.h"
#include "battle/HeroAnimator.h"
#include "battle/HeroEquipment.h"
#include "crowd/AlliesController.h"
#include "crowd/ButtonController.h"
#include "game/AudioManager.h"
#include "game/GameMaster.h"
#include "game/SavedRange.h"
#include "game/UIController.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/render/RenderFields.h"
#include "platform/ui/Text.h"
#include "sdk/PrefsUtil.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/lang/MutilLanguage.h"
#include "sdk/remote/AnaLyticHelper.h"
#include "sdk/remote/AnalyticCommonParam.h"
#include "sdk/remote/CloudHelper.h"

ENG_REGISTER_COMPONENT(PlayerStats, currentCoins, currentKeys, currentSurpriseGift, uIController,
                       currentCostumeItem, itemOwned, itemsOwned, canWatchVideoToUpgrade,
                       currentStatUpgrade, iconVideo, iconCoin, headSlot)

using tolvo::sdk::AnalyticCommonParam;
using tolvo::sdk::AnaLyticHelper;
using tolvo::sdk::PrefsUtil;

namespace {

constexpr int kAttack = 1, kDefence = 2, kCoinHarvest = 3;
constexpr const char* kFreeUpgradeText = "免费";
constexpr size_t kLevelTextChild = 0, kIconChild = 3, kPriceChild = 4;

// Callers widen one operand to int64_t first, so the arithmetic itself cannot wrap. A price of 200
// * 20,000,000 = 4,000,000,000 comes out as INT_MAX, 2,147,483,647.
int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void AddTo(tolvo::sdk::IntPref& counter, int amount) {
    counter = Saturate(int64_t{counter} + amount);
}

// Null covers three cases: no button, too few children, or a child without a Text. The count is
// checked first because GetChild is only called with an index that exists.
eng::Text* ChildText(eng::GameObject* button, size_t child) {
    if (!button || button->transform().childCount() <= child) {
        return nullptr;
    }
    return button->transform().GetChild(child)->gameObject().GetComponent<eng::Text>();
}

void SetChildText(eng::GameObject* button, size_t child, const std::string& text) {
    if (eng::Text* t = ChildText(button, child)) {
        t->text = text;
    }
}

void SetIcon(eng::GameObject* button, const std::shared_ptr<eng::Sprite>& icon) {
    if (!button || button->transform().childCount() <= kIconChild) {
        return;
    }
    eng::GameObject& child = button->transform().GetChild(kIconChild)->gameObject();
    if (auto* image = child.GetComponent<eng::UiImage>()) {
        image->sprite = icon;
    }
}

// Calls SetActive on a real change only, so the frequent UpdateDisplay does not switch objects
// that are already right.
void SetShown(eng::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) {
        go->SetActive(shown);
    }
}

// The crowd's first soldier (the hero), or null.
eng::GameObject* FirstSoldier() {
    GameMaster* master = GameMaster::Instance.get();
    AlliesController* crowd = master ? master->alliesController.get() : nullptr;
    if (!crowd || crowd->transform().childCount() == 0) {
        return nullptr;
    }
    return &crowd->transform().GetChild(0)->gameObject();
}

}  // namespace

// What one upgrade shows and reports. The twin is the face shown while the price is out of reach,
// the badge shows when it is affordable, and fx is replayed at each upgrade. The defaults make an
// empty slot usable: the helpers skip null objects and the strings are never null pointers.
struct PlayerStats::UpgradeSlot {
    eng::GameObject* button = nullptr;
    eng::GameObject* twin = nullptr;
    eng::GameObject* badge = nullptr;
    eng::GameObject* fx = nullptr;
    const char* event = "";
    const char* attribution = "";
};

void PlayerStats::Awake() {
    if (!Instance) {
        Instance = this;
    }
    // Replaces any value set on the prefab. The free offer still needs a nonzero
    // currentStatUpgrade, so this alone does not bring it up.
    canWatchVideoToUpgrade = true;
    // Called only to fill the headSlot cache; a miss is harmless because EquipCostume looks again.
    HeroHeadSlot();
    LoadData();
    // The buttons keep their callbacks, so each one holds a Ref that is tested at the press
    // instead of a bare this, which could outlive the component.
    eng::Ref<PlayerStats> self(this);
    const std::pair<int, void (PlayerStats::*)()> actions[] = {
        {kAttack, &PlayerStats::UpgradeATK},
        {kDefence, &PlayerStats::UpgradeDEF},
        {kCoinHarvest, &PlayerStats::UpgradeCoinHavest}};
    for (auto [stat, action] : actions) {
        // Handlers are bound only here, so the UIController must already be reachable through UI()
        // when this runs; a button not found is passed over.
        eng::GameObject* button = SlotOf(stat).button;
        if (auto* press = button ? button->GetComponent<ButtonController>() : nullptr) {
            press->CallFunc = [self, action = action] {
                if (PlayerStats* stats = self.get()) {
                    (stats->*action)();
                }
            };
        }
    }
}

void PlayerStats::Start() {
    // Runs after Awake, where RepairItemOwned has already cut the saved string to whole records.
    LoadItemOwned();
    // LoadData has drawn once already, but UpdateDisplay does nothing while there is no
    // UIController, so the first frame draws again.
    UpdateDisplay();
}

void PlayerStats::OnDestroy() {
    // Only the registered object clears Instance; destroying a second one leaves the first in
    // place.
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

UIController* PlayerStats::UI() const {
    // The reference set on this component wins; the singleton is the fallback.
    if (UIController* ui = uIController.get()) {
        return ui;
    }
    return UIController::Instance.get();
}

HeadHolderSlot* PlayerStats::HeroHeadSlot() {
    // A live cached slot is returned without a search. Otherwise the way goes from the first
    // soldier to its HeroEquipment, and a gap anywhere gives null and a new try at the next call.
    if (!headSlot) {
        if (eng::GameObject* hero = FirstSoldier()) {
            if (auto* equipment = hero->GetComponent<HeroEquipment>()) {
                headSlot = equipment->HeadSlot();
            }
        }
    }
    return headSlot.get();
}

void PlayerStats::LoadData() {
    currentCostumeItem = PrefsUtil::CurrentItemOutfit;
    // The lower bound of 1 also keeps prices up: with a level of at least 1 no upgrade costs less
    // than 200.
    playerATK.level = SavedRange::Read(PrefsUtil::ATKLevel, 1);
    playerDEF.level = SavedRange::Read(PrefsUtil::DEFLevel, 1);
    playerCoinHavest.level = SavedRange::Read(PrefsUtil::CoinHavestLevel, 1);
    currentCoins = SavedRange::Read(PrefsUtil::CurrentCoinPlayer, 0);
    currentKeys = SavedRange::Read(PrefsUtil::CurrentKeyPlayer, 0, kMaxKeys);
    RepairItemOwned();
    // Must come before UpdateDisplay, which compares the coins with goldRequire.
    UpdateStatsInfo();
    UpdateDisplay();
}

void PlayerStats::RepairItemOwned() {
    const std::string saved = PrefsUtil::ItemOwned;
    // Rounds down to whole records: 14 saved characters leave 14 % 6 = 2 over, so 12 are kept. New
    // records are appended at the end, so a short tail left in place would shift every later
    // record off its boundary.
    const size_t keep = saved.size() - saved.size() % kItemRecordLength;
    if (keep != saved.size()) {
        eng::Log::Warn(
            "saved key \"{}\" held \"{}\" ({} characters, not whole records of {}); dropped the "
            "last {} characters",
            PrefsUtil::ItemOwned.key(), eng::TextPreview(saved), saved.size(), kItemRecordLength,
            saved.size() - keep);
        PrefsUtil::ItemOwned = saved.substr(0, keep);
    }
}

// Covers levels, coins and keys. The worn outfit and the owned items are written by EquipCostume
// and CostumeUnlock instead.
void PlayerStats::SaveData() {
    PrefsUtil::ATKLevel = playerATK.level;
    PrefsUtil::DEFLevel = playerDEF.level;
    PrefsUtil::CoinHavestLevel = playerCoinHavest.level;
    PrefsUtil::CurrentCoinPlayer = currentCoins;
    PrefsUtil::CurrentKeyPlayer = currentKeys;
}

// Everything here follows from the level alone, which is why only levels are saved. At level 3
// attack and defence are worth 30, coin harvest 150, and the next step of each costs 600.
void PlayerStats::UpdateStatsInfo() {
    playerATK.value = Saturate(int64_t{10} * playerATK.level);
    playerATK.goldRequire = Saturate(int64_t{200} * playerATK.level);
    playerDEF.value = Saturate(int64_t{10} * playerDEF.level);
    playerDEF.goldRequire = Saturate(int64_t{200} * playerDEF.level);
    playerCoinHavest.value = Saturate(int64_t{50} * playerCoinHavest.level);
    playerCoinHavest.goldRequire = Saturate(int64_t{200} * playerCoinHavest.level);
}

// Any number other than 1 or 2 lands on coin harvest, 0 included, so a caller has to rule out
// "none" itself, as UpdateDisplay does with currentStatUpgrade.
Stats& PlayerStats::StatOf(int stat) {
    switch (stat) {
        case kAttack:
            return playerATK;
        case kDefence:
            return playerDEF;
        default:
            return playerCoinHavest;
    }
}

PlayerStats::UpgradeSlot PlayerStats::SlotOf(int stat) const {
    UIController* ui = UI();
    // Without a menu the slot is empty, and ApplyUpgrade can still change the level and the coins.
    if (!ui) {
        return {};
    }
    switch (stat) {
        case kAttack:
            return {ui->upgradeATKbutton.get(),       ui->upgradeATKbuttonDisable.get(),
                    ui->notificationUpgradeATK.get(), ui->upgradeATKFX.get(),
                    "button_upgrade_atk_click",       "atk"};
        case kDefence:
            return {ui->upgradeDEFbutton.get(),       ui->upgradeDEFbuttonDisable.get(),
                    ui->notificationUpgradeDEF.get(), ui->upgradeDEFFX.get(),
                    "button_upgrade_def_click",       "def"};
        default:
            return {ui->upgradeCoinHavest.get(),       ui->upgradeCoinbuttonDisable.get(),
                    ui->notificationUpgradeCOIN.get(), ui->upgradeCOINFX.get(),
                    "button_upgrade_coin_click",       "money_level"};
    }
}

void PlayerStats::UpgradeATK() {
    Upgrade(kAttack);
}

void PlayerStats::UpgradeDEF() {
    Upgrade(kDefence);
}

void PlayerStats::UpgradeCoinHavest() {
    Upgrade(kCoinHarvest);
}

// Coins are always tried first. The video is reached only when they do not cover the price, the
// stat is the one upgraded last, and an ad is ready; otherwise the press changes no level.
void PlayerStats::Upgrade(int stat) {
    tolvo::sdk::AdsHelper* ads = tolvo::sdk::AdsHelper::Instance();
    if (currentCoins >= StatOf(stat).goldRequire) {
        ApplyUpgrade(stat, true);
    } else if (currentStatUpgrade == stat && ads && ads->isGift4Show(true)) {
        AddTo(AnalyticCommonParam::countGiftUpgrade, 1);
        eng::Ref<PlayerStats> self(this);
        auto granted = std::make_shared<bool>(false);  // one upgrade per video, whatever it reports
        // The reward can arrive after Upgrade has returned and saved, so the callback saves and
        // refreshes again itself. It takes the stat by value and checks that the component still
        // exists.
        ads->showGift([self, stat, granted](tolvo::sdk::AD_State state) {
            PlayerStats* stats = self.get();
            if (state != tolvo::sdk::AD_REWARD_OK || !stats || *granted) {
                return;
            }
            *granted = true;
            stats->ApplyUpgrade(stat, false);
            stats->SaveData();
            stats->UpdateStatsInfo();
            stats->UpdateDisplay();
        });
    }
    SaveData();
    UpdateStatsInfo();
    UpdateDisplay();
}

// Changes members only; the caller must follow with SaveData, UpdateStatsInfo and UpdateDisplay,
// in that order or with the save last, but with the prices before the display.
void PlayerStats::ApplyUpgrade(int stat, bool paid) {
    Stats& s = StatOf(stat);
    const UpgradeSlot slot = SlotOf(stat);
    tolvo::sdk::CloudHelper::logEvent(slot.event);
    if (AudioManager* audio = AudioManager::Instance.get()) {
        audio->PlayOneShot("Upgrade", 1.0f);
    }
    if (stat == kAttack) {
        // The level is saved only below (SaveData), so the hero still gets the
        // previous level's gun here; the next reset of the hero brings the new one.
        if (eng::GameObject* hero = FirstSoldier()) {
            if (auto* equipment = hero->GetComponent<HeroEquipment>()) {
                equipment->ResetData();
            }
            if (auto* animator = hero->GetComponent<HeroAnimator>()) {
                animator->ShowOffWeapon();
            }
        }
    }
    if (slot.fx) {
        // Switching off and on restarts the effect when it is still showing from the previous
        // upgrade.
        slot.fx->SetActive(false);
        slot.fx->SetActive(true);
    }
    if (paid) {
        // goldRequire still belongs to the level before this upgrade, so the player pays the price
        // that was shown: going from 2 to 3 costs 400. Upgrade has checked that the coins cover
        // it.
        currentCoins -= s.goldRequire;
        switch (stat) {
            case kAttack:
                AddTo(AnalyticCommonParam::spendMoneyUpgradeAtk, s.goldRequire);
                break;
            case kDefence:
                AddTo(AnalyticCommonParam::spendMoneyUpgradeDef, s.goldRequire);
                break;
            default:
                AddTo(AnalyticCommonParam::spendMoneyUpgradeLvMoney, s.goldRequire);
                break;
        }
    }
    s.level = Saturate(int64_t{s.level} + 1);
    // A paid upgrade opens the offer of a free one for the same stat; taking the free one closes
    // it until coins are spent on an upgrade again.
    canWatchVideoToUpgrade = paid;
    currentStatUpgrade = stat;
    AnaLyticHelper::AttributionLog(AnaLyticHelper::Token(AnaLyticHelper::kUpgrade),
                                   {{"upgrade", slot.attribution}});
}

void PlayerStats::AddCoins(int value) {
    // The balance stops at the int limit, while the earnings total below receives the whole value.
    currentCoins = Saturate(int64_t{currentCoins} + value);
    AddTo(AnalyticCommonParam::totalEarnMoney, value);
    SaveData();
    UpdateDisplay();
}

// Spending 500 with 300 in hand leaves 0 and reports nothing back, so a caller that needs the full
// price has to compare beforehand.
void PlayerStats::SpendCoins(int value) {
    // Never saved below 0: the display would show 0 and the next load repair it anyway.
    currentCoins = std::max(0, Saturate(int64_t{currentCoins} - value));
    SaveData();
    UpdateDisplay();
}

void PlayerStats::AddKey() {
    currentKeys = std::clamp(currentKeys + 1, 0, kMaxKeys);
    SaveData();
    UpdateDisplay();
}

// Refreshes the menu counter alone; the shop counter, prices and button faces need UpdateDisplay.
void PlayerStats::UpdateCoinDisplay() {
    UIController* ui = UI();
    if (eng::Text* coins = ui ? ui->coinDisplay.get() : nullptr) {
        coins->text = std::to_string(currentCoins);
    }
}

void PlayerStats::EquipCostume(const std::string& itemName) {
    currentCostumeItem = itemName;
    // Saved before the hero is looked up, so the choice is kept even when there is no soldier to
    // dress yet.
    PrefsUtil::CurrentItemOutfit = itemName;
    if (HeadHolderSlot* slot = HeroHeadSlot()) {
        slot->EquipItem(itemName);
    }
}

// A name longer than a record comes back unchanged and would break the format, which is why
// CostumeUnlock checks the length first.
std::string PlayerStats::PadItemName(const std::string& name) {
    std::string record = name;
    if (record.size() < kItemRecordLength) {
        record.append(kItemRecordLength - record.size(), '+');
    }
    return record;
}

std::vector<std::string> PlayerStats::ParseItemsOwned(const std::string& saved) {
    std::vector<std::string> names;
    // Reads only while a full record fits: "head1+hat" has 9 characters, so it yields "head1" and
    // stops. A name of exactly six has no '+', find returns npos, and substr keeps it whole.
    for (size_t at = 0; at + kItemRecordLength <= saved.size(); at += kItemRecordLength) {
        std::string record = saved.substr(at, kItemRecordLength);
        names.push_back(record.substr(0, record.find('+')));
    }
    return names;
}

void PlayerStats::CostumeUnlock(const std::string& name) {
    // A '+' inside a name would be taken for padding and cut the name short when it is read back.
    if (name.empty() || name.size() > kItemRecordLength || name.find('+') != std::string::npos) {
        eng::Log::Error(
            "outfit item \"{}\" cannot be saved (1 to {} characters, no '+'); not unlocked",
            eng::TextPreview(name), kItemRecordLength);
        return;
    }
    // Worn at once, like an item chosen in the outfit panel.
    EquipCostume(name);
    // Appends to the string in the store, not to the member, which may be older. itemsOwned keeps
    // its list until LoadItemOwned runs again, and CheckItem answers from that list.
    itemOwned = std::string(PrefsUtil::ItemOwned) + PadItemName(name);
    PrefsUtil::ItemOwned = itemOwned;
}

void PlayerStats::LoadItemOwned() {
    itemOwned = PrefsUtil::ItemOwned;
    itemsOwned = ParseItemsOwned(itemOwned);
}

bool PlayerStats::CheckItem(const std::string& name) const {
    return std::find(itemsOwned.begin(), itemsOwned.end(), name) == itemsOwned.end();
}

void PlayerStats::UpdateDisplay() {
    // Corrects the member itself, not just the text, and does so even without a menu.
    currentCoins = std::max(0, currentCoins);
    UIController* ui = UI();
    if (!ui) {
        return;
    }
    const std::string coins = std::to_string(currentCoins);
    if (eng::Text* t = ui->coinDisplay.get()) {
        t->text = coins;
    }
    if (eng::Text* t = ui->coinDisplayShop.get()) {
        t->text = coins;
    }
    ui->DisplayCurrentKey();

    const std::string levelWord = tolvo::sdk::MutilLanguage::Instance().getStringWithKey(
        "_level", tolvo::sdk::StateCapText::FirstCap, "关卡");
    bool belowAll = true;
    for (int stat : {kAttack, kDefence, kCoinHarvest}) {
        const Stats& s = StatOf(stat);
        const UpgradeSlot slot = SlotOf(stat);
        // Both faces get the same texts, so swapping them is only a matter of visibility.
        for (eng::GameObject* face : {slot.button, slot.twin}) {
            SetChildText(face, kPriceChild, std::to_string(s.goldRequire));
            SetChildText(face, kLevelTextChild, levelWord + " " + std::to_string(s.level));
        }
        const bool affordable = currentCoins >= s.goldRequire;
        SetShown(slot.twin, !affordable);
        SetShown(slot.badge, affordable);
        // Takes back the video icon that an earlier pass may have left on the button.
        SetIcon(slot.button, iconCoin);
        belowAll = belowAll && !affordable;
    }
    // Has to come after the loop, because it overrides what the loop set for one button. With 150
    // coins after raising attack to level 2, prices are 400, 200 and 200: attack stays pressable
    // with the video icon and the free label, while the other two show their twins.
    if (belowAll && canWatchVideoToUpgrade && currentStatUpgrade != 0) {
        const UpgradeSlot slot = SlotOf(currentStatUpgrade);
        SetShown(slot.twin, false);
        SetIcon(slot.button, iconVideo);
        SetChildText(slot.button, kPriceChild, kFreeUpgradeText);
    }
}
