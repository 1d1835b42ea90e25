// The weapon-swap sets that the settings keep per character, as one text:
// pieces "key:sets" separated by ",".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel::game {

struct Settings;
class InventoryModel;
struct ItemStack;

// Canonical form of a `weaponSwap` settings text: pieces without ":" or with an
// empty key (or a key above 64 bytes) are dropped, a key given twice keeps only
// its later piece (moved to the end), and at most the last 32 keys stay.
std::string weaponSwapNormalize(const std::string& text);

// One weapon swap set: the item codes of a weapon and of an off-hand item,
// empty when none.
struct WeaponSwapEntry {
  std::string weapon;
  std::string shield;
};

using WeaponSwapSets = std::array<WeaponSwapEntry, 4>;

// The records of a `weaponSwap` text, one per character key, oldest first.
// A record is "key:" and eight codes joined by "|": weapon 0, shield 0, ...
// weapon 3, shield 3.
struct WeaponSwapRecord {
  std::string key;
  WeaponSwapSets sets;
};

// A key of 1-64 bytes without "," or ":".
bool isValidSwapKey(std::string_view key);
// An item code of 1-96 bytes of A-Z, 0-9 and "_".
bool isValidSwapCode(std::string_view code);
// Malformed pieces and invalid keys are skipped, invalid codes read as empty,
// a key seen again replaces (and moves) its record; the last 32 stay.
std::vector<WeaponSwapRecord> parseWeaponSwap(std::string_view text);
std::string serializeWeaponSwap(const std::vector<WeaponSwapRecord>& records);
// The four sets stored for a key; four empty sets for an empty key or none.
WeaponSwapSets weaponSwapLoad(const Settings& settings, std::string_view key);
// Stores the sets of a key as the newest record (invalid codes stored empty);
// nothing happens for an invalid key. Writing the file is the caller's.
void weaponSwapSave(Settings& settings, std::string_view key, const WeaponSwapSets& sets);

// Item classes by the stack's own type ids, else its catalog entry's: a
// weapon is (3, 1, 6, any), a shield (3, 1, 4, 1 or 2). False without ids.
bool isWeaponItem(const InventoryModel& inventory, const ItemStack& item);
bool isShieldItem(const InventoryModel& inventory, const ItemStack& item);

// Remembers, for one character key, which set codes have been carried since
// the key was set and since when a carried code is missing.
struct SwapItemTracker {
  std::string key;
  std::vector<std::string> seen;
  std::vector<std::pair<std::string, double>> pending;  // code, first missed (s)
};

// Empties the codes of the sets whose items were carried and have now been
// missing for 1.5 s or more; a code never carried since the key was set is
// kept. Nothing is pruned while the inventory is empty (not loaded yet).
// True when a code was emptied.
bool pruneMissingSwapItems(SwapItemTracker& tracker, const std::string& key, WeaponSwapSets& sets,
                           const InventoryModel& inventory, double now);

// The four sets of the character the world scene plays, in slot order.
struct WeaponSwapModel {
  std::string key;  // the character key the sets belong to, "*" when none
  std::array<WeaponSwapEntry, 4> sets;
};

// The swap of one set in progress: which set and when it started.
struct WeaponSwapRunner {
  int set = -1;  // -1 while no swap runs
  double startedAt = 0.0;
  bool running() const { return set >= 0; }
};

}  // namespace vantrel::game
