// One quick slot of the skill bar (51 slots, 0-50): an item, a skill group or an
// action. All empty and action 0 or below means the slot is free.
#pragma once

#include <string>

namespace vantrel::game {

struct QuickSlot {
  std::string item;   // item code name
  std::string group;  // skill group code
  int action = 0;     // action number

  bool empty() const { return item.empty() && group.empty() && action <= 0; }
  friend bool operator==(const QuickSlot&, const QuickSlot&) = default;
};

inline constexpr int kQuickSlotCount = 51;

}  // namespace vantrel::game
