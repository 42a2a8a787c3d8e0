/*
 * Gives panels one way to reach coins, keys and outfit items, whether or not the scene has a
 * PlayerStats. Each account call looks the instance up anew: when it is there the work is passed
 * on to it, otherwise the saved preferences are read and written here. Owned items are saved as
 * one string of fixed-width blocks, which ItemRecord writes and ParseItemRecord reads back.
 * DrawUnownedItem builds on OwnedItems, so it works in both cases.
 */
#include "ui/PlayerAccount.h"

#include <algorithm>
#include <set>

#include "battle/HeadHolderSlot.h"
#include "game/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "sdk/PrefsUtil.h"

using tolvo::sdk::PrefsUtil;

namespace playeraccount {

namespace {

PlayerStats* Stats() {
    return PlayerStats::Instance.get();
}

// Once per panel: a scene without PlayerStats says so, not every payment.
void NoteNoStats(const char* panel, const std::string& what) {
    // The set lives as long as the program, so a panel that has logged once stays quiet in later
    // scenes too.
    static std::set<std::string> noted;
    if (noted.insert(panel).second) {
        eng::Log::Warn("{}: no PlayerStats in the scene; its rewards go to the saved keys ({})",
                       panel, what);
    }
}

// A '+' inside a name would be taken for padding, and the name would be cut there when read back.
bool Saveable(const std::string& name) {
    return !name.empty() && name.size() <= kItemRecordLength && name.find('+') == std::string::npos;
}

}  // namespace

std::string ItemName(int number) {
    return "head" + std::to_string(number);
}

int Coins() {
    if (PlayerStats* stats = Stats()) {
        return stats->currentCoins;
    }
    return PrefsUtil::CurrentCoinPlayer;
}

void AddCoins(int coins, const char* panel) {
    if (PlayerStats* stats = Stats()) {
        stats->AddCoins(coins);
        return;
    }
    const int saved = PrefsUtil::CurrentCoinPlayer;
    PrefsUtil::CurrentCoinPlayer = saved + coins;
    NoteNoStats(panel, fmt::format("{} coins added ({} -> {})", coins, saved, saved + coins));
}

void SpendCoins(int coins, const char* panel) {
    if (PlayerStats* stats = Stats()) {
        stats->SpendCoins(coins);
        return;
    }
    const int saved = PrefsUtil::CurrentCoinPlayer;
    // Never goes below zero: spending 50 with 30 saved leaves 0.
    const int left = std::max(0, saved - coins);
    PrefsUtil::CurrentCoinPlayer = left;
    NoteNoStats(panel, fmt::format("{} coins spent ({} -> {})", coins, saved, left));
}

void RefreshDisplay() {
    if (PlayerStats* stats = Stats()) {
        stats->UpdateDisplay();
    }
}

void EmptyKeys(const char* panel) {
    if (PlayerStats* stats = Stats()) {
        stats->currentKeys = 0;
    } else if (PrefsUtil::CurrentKeyPlayer != 0) {
        NoteNoStats(panel, "the keys emptied");
    }
    PrefsUtil::CurrentKeyPlayer = 0;
}

std::vector<std::string> ParseItemRecord(const std::string& saved) {
    std::vector<std::string> names;
    // "head1+head10he" gives "head1" and "head10": the third block would need 18 characters and
    // there are 14, so the tail is dropped. A block without '+' is kept whole, since find then
    // returns npos.
    for (size_t at = 0; at + kItemRecordLength <= saved.size(); at += kItemRecordLength) {
        std::string block = saved.substr(at, kItemRecordLength);
        names.push_back(block.substr(0, block.find('+')));
    }
    return names;
}

// Pads "head1" to "head1+". A name longer than the block comes back uncut and would shift every
// block after it, so callers must keep to the length; Unlock checks it with Saveable.
std::string ItemRecord(const std::string& name) {
    std::string block = name;
    if (block.size() < kItemRecordLength) {
        block.append(kItemRecordLength - block.size(), '+');
    }
    return block;
}

std::vector<std::string> OwnedItems() {
    if (PlayerStats* stats = Stats()) {
        stats->LoadItemOwned();
        return stats->itemsOwned;
    }
    return ParseItemRecord(PrefsUtil::ItemOwned);
}

bool Owns(const std::string& item) {
    if (PlayerStats* stats = Stats()) {
        // CheckItem answers the opposite question, true for an item not yet owned, hence the
        // negation.
        return !stats->CheckItem(item);
    }
    const std::vector<std::string> owned = ParseItemRecord(PrefsUtil::ItemOwned);
    return std::find(owned.begin(), owned.end(), item) != owned.end();
}

std::string WornItem() {
    if (PlayerStats* stats = Stats()) {
        return stats->currentCostumeItem;
    }
    return PrefsUtil::CurrentItemOutfit;
}

void Unlock(const std::string& item, const char* panel) {
    if (PlayerStats* stats = Stats()) {
        stats->CostumeUnlock(item);
        return;
    }
    if (!Saveable(item)) {
        eng::Log::Error(
            "{}: outfit item \"{}\" cannot be saved (1 to {} characters, no '+'); "
            "not unlocked",
            panel, eng::TextPreview(item), kItemRecordLength);
        return;
    }
    // Appends without looking for the item first, so unlocking it twice stores two blocks; Owns
    // and DrawUnownedItem only search for the name and give the same answer.
    PrefsUtil::ItemOwned = std::string(PrefsUtil::ItemOwned) + ItemRecord(item);
    PrefsUtil::CurrentItemOutfit = item;
    NoteNoStats(panel, fmt::format("outfit {} unlocked and worn", item));
}

void Equip(const std::string& item, const char* panel) {
    if (PlayerStats* stats = Stats()) {
        stats->EquipCostume(item);
        return;
    }
    PrefsUtil::CurrentItemOutfit = item;
    // Without a slot in the scene only the saved name changes.
    if (auto* slot = eng::FindObjectOfType<HeadHolderSlot>()) {
        slot->EquipItem(item);
    }
    NoteNoStats(panel, fmt::format("outfit {} worn", item));
}

std::string DrawUnownedItem(int first, int last,
                            const std::function<bool(const std::string&)>& offered) {
    // One load: the panels draw right after the record may have changed.
    const std::vector<std::string> owned = OwnedItems();
    std::vector<std::string> candidates;
    for (int n = first; n <= last; ++n) {
        std::string name = ItemName(n);
        // `offered` is asked only about items the player does not own, and an empty function
        // accepts them all.
        if (std::find(owned.begin(), owned.end(), name) == owned.end() &&
            (!offered || offered(name))) {
            candidates.push_back(std::move(name));
        }
    }
    if (candidates.empty()) {
        return "";
    }
    // The candidate count is passed as the upper bound, so this relies on Range leaving it out:
    // three candidates give index 0 to 2. The empty list has to be handled before this.
    return candidates[static_cast<size_t>(
        eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace playeraccount
