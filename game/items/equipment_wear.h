// Equipment wear: the equipped items that are nearly or wholly worn out, and
// which warning sounds a change of that list calls for.
#pragma once

#include <map>
#include <utility>
#include <vector>

namespace vantrel::game {

class InventoryModel;

// {equipment slot 0..7, durability} of each equipped item whose maximum
// durability is positive and whose durability is 0 to 6, in slot order.
std::vector<std::pair<int, int>> equipmentDurability(const InventoryModel& inventory);

struct WearSounds {
  bool danger = false;  // an item newly became low
  bool broken = false;  // an item newly reached 0
};

// Compares the list with the slots that were low at the last check and
// replaces them with it. A slot that went back up leaves silently.
WearSounds checkEquipmentWear(std::map<int, int>& lowSlots, const std::vector<std::pair<int, int>>& list);

}  // namespace vantrel::game
