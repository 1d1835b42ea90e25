#include "game/items/equipment_wear.h"

#include <cmath>

#include "core/text.h"
#include "game/items/inventory_model.h"

namespace vantrel::game {

std::vector<std::pair<int, int>> equipmentDurability(const InventoryModel& inventory) {
  std::vector<std::pair<int, int>> out;
  for (int slot = 0; slot <= 7; ++slot) {
    const ItemStack* stack = inventory.atSlot(slot);
    if (!stack || !stack->data || !stack->durabilityMax || !(*stack->durabilityMax > 0)) continue;
    const double durability = *stack->data;
    if (!(durability >= 0 && durability <= 6)) continue;
    out.emplace_back(slot, saturatingCast<int>(durability));
  }
  return out;
}

WearSounds checkEquipmentWear(std::map<int, int>& lowSlots, const std::vector<std::pair<int, int>>& list) {
  WearSounds due;
  std::map<int, int> now;
  for (const auto& [slot, durability] : list) {
    now[slot] = durability;
    auto before = lowSlots.find(slot);
    if (durability > 0 && before == lowSlots.end()) due.danger = true;
    if (durability == 0 && (before == lowSlots.end() || before->second > 0)) due.broken = true;
  }
  lowSlots.swap(now);
  return due;
}

}  // namespace vantrel::game
