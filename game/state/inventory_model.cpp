#include "game/state/inventory_model.h"

namespace vantrel::game {

const ItemStack* InventoryModel::atSlot(int slot) const {
  for (const ItemStack& item : items) {
    if (item.slot == slot) return &item;
  }
  return nullptr;
}

void InventoryModel::reset() {
  items.clear();
  for (auto& avatar : avatars) avatar.reset();
  gold = 0;
  inventorySize = kDefaultInventorySize;
  ++changeCounter;
}

std::optional<ItemInfo> itemInfoFor(const InventoryModel& inventory, const ItemStack& stack) {
  if (!inventory.catalog) return std::nullopt;
  if (auto info = inventory.catalog->itemById(stack.refItemId)) return info;
  if (!stack.codeName.empty()) return inventory.catalog->itemByCodeName(stack.codeName);
  return std::nullopt;
}

}  // namespace vantrel::game
