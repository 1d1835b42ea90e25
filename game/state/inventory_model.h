// The player's items by slot (0-12 equipment, 13 and up the bag), the five
// avatar slots and the gold.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/state/catalog.h"
#include "game/state/item_stack.h"

namespace vantrel::game {

inline constexpr int kDefaultInventorySize = 109;
inline constexpr int kJobSuitSlot = 8;

class InventoryModel {
 public:
  std::vector<ItemStack> items;
  std::array<std::optional<ItemStack>, 5> avatars;
  uint64_t gold = 0;
  int32_t inventorySize = kDefaultInventorySize;
  int32_t changeCounter = 0;
  const GameCatalog* catalog = nullptr;

  // The item in `slot`, or null.
  const ItemStack* atSlot(int slot) const;
  // Back to an empty inventory of the default size; the catalog stays.
  void reset();
};

// The catalog record of a stack: by its item id, else by its code name.
std::optional<ItemInfo> itemInfoFor(const InventoryModel& inventory, const ItemStack& stack);

}  // namespace vantrel::game
