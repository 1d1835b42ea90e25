// The rules by which ground items are picked up automatically (the bot's loot
// filter and the pickup pet's), the alchemy kind names its switched-off list
// draws from, and the verdict on one item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

struct AlchemyKindGroup {
  std::string key;     // "tabletMagic", ...
  std::string prefix;  // "MAGICTABLET", ...
  std::vector<std::string> names;
};

// The five alchemy kind groups, built once.
const std::vector<AlchemyKindGroup>& alchemyKindGroups();
// prefix + "_" + name for every group and name, in table order (65 entries).
std::vector<std::string> buildAlchemyKindNames();
const std::vector<std::string>& alchemyKindNames();
// The kind names that occur in `names`, in kind-name order, each once.
std::vector<std::string> alchemyKindsIn(const std::vector<std::string>& names);

enum PickupVerdict : uint8_t { PickupPass = 0, PickupFilterOff = 1, PickupGoldOff = 2, PickupKindOff = 3,
                               PickupDegreeOutOfRange = 4 };

struct PickupFilter {
  bool enabled = false;
  bool selfOnly = true;
  bool gold = true;
  bool equipment = true, potion = true, stone = true, tablet = true, elixir = true, material = true, scroll = true,
       other = true;
  int32_t minDegree = 0;
  bool sealSun = true, sealMoon = true, sealStar = true, sealNone = true;
  bool elixirWeapon = true, elixirProtector = true, elixirShield = true, elixirAccessory = true, elixirPowder = true;
  bool stoneMagic = true, stoneAttr = true, stoneSpecial = true;
  bool tabletMagic = true, tabletAttr = true, tabletPotion = true;
  int32_t alchemyMinDegree = 1;
  int32_t alchemyMaxDegree = 13;
  std::vector<std::string> kindsOff;
  bool equipCh = true, equipEu = true;
  bool equipMale = true, equipFemale = true;
  bool equipWeapon = true, equipShield = true, equipClothes = true, equipLight = true, equipHeavy = true,
       equipAccessory = true;

  PickupFilter() = default;
  friend bool operator==(const PickupFilter&, const PickupFilter&) = default;

  // typeIds: the item's first four type ids, or null when the catalog does not know it.
  uint8_t verdict(std::string_view codeName, const uint8_t* typeIds, int32_t degree) const;
  // The bot's test: every item passes while the filter is off.
  bool passes(std::string_view codeName, const uint8_t* typeIds, int32_t degree) const;
  // The flag of a kind, sub-kind or class key; true for unknown keys.
  bool isOn(std::string_view key) const;
};

}  // namespace vantrel::game
