#pragma once
// What the collection panels (gifts, chests, outfits) ask of the player's
// account: coins, keys, and the outfit items owned and worn.
//
// Every call goes through PlayerStats when the scene has one. Without it (the
// panel viewer, a test scene) the saved keys are read and written directly, in
// the same formats ("Current_Coin_Player", "CurrentKeyPlayer", the 6-character
// records of "ItemOwned", "CurrentItemOutfit"), with one log line per
// panel, so a reward is never lost. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace playeraccount {

// Outfit items are named "head" + their number ("head1" ... "head27").
inline constexpr int kItemCount = 27;
// The owned-items record keeps names in blocks of this many characters.
inline constexpr size_t kItemRecordLength = 6;
std::string ItemName(int number);

int Coins();
void AddCoins(int coins, const char* panel);
void SpendCoins(int coins, const char* panel);
// Refreshes the coin and key displays (PlayerStats.UpdateDisplay).
void RefreshDisplay();
// The player's held keys become 0 (written through).
void EmptyKeys(const char* panel);

// The owned item names, loaded afresh from the saved record.
std::vector<std::string> OwnedItems();
bool Owns(const std::string& item);
// The worn item's name ("" = none).
std::string WornItem();
// Adds `item` to the owned record and makes it the worn one
// (PlayerStats.CostumeUnlock). A name that cannot be saved (empty, longer than
// 6 characters, with a '+') is logged and changes nothing.
void Unlock(const std::string& item, const char* panel);
// Puts `item` on the hero and saves it as worn (PlayerStats.EquipCostume).
void Equip(const std::string& item, const char* panel);

// A uniform draw among the items numbered `first`..`last` (both included)
// that the player does not own and that `offered` accepts (null: all), from
// the general random stream. "" when there is none. Equivalent to drawing
// again until an unowned item comes up, but it always ends.
std::string DrawUnownedItem(int first, int last,
                            const std::function<bool(const std::string&)>& offered = nullptr);

// The owned-items record as names (each block cut at its first '+'; a short
// tail is ignored) and one name as its block.
std::vector<std::string> ParseItemRecord(const std::string& saved);
std::string ItemRecord(const std::string& name);

}  // namespace playeraccount
