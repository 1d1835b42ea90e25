// The weapon-swap sets that the settings keep per character, as one text:
// pieces "key:sets" separated by ",".
#pragma once

#include <array>
#include <string>

namespace vantrel::game {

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
