// The nine auto-potion entries the server stores with the quick slots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/intents/intent.h"
#include "game/skills/quick_slot.h"

namespace vantrel::game {

struct AutoPotionEntry {
  bool enabled = false;
  int32_t threshold = 0;  // percent 0..100
  int32_t page = 1;       // hotbar page 1..4
  int32_t slot = 1;       // hotbar slot 1..10
  std::string item;       // chosen item code, or empty
  friend bool operator==(const AutoPotionEntry&, const AutoPotionEntry&) = default;
};

class InventoryModel;

// What serves an entry now: the entry's values, then whether an item serves it.
struct ResolvedPotion {
  int kind = 0;
  bool enabled = false;
  int32_t threshold = 50;
  int32_t page = 1;
  int32_t slot = 2;
  std::string item;
  bool resolved = false;    // an item in the bag serves the entry
  bool ready = false;       // enabled and resolved
  bool missing = false;     // enabled and not resolved
  bool fromItem = false;    // resolved through the entry's own item
  bool outOfStock = false;  // missing while the entry names an item
  std::string code;         // the item code that serves
  int32_t icon = -1;        // catalog icon id, -1 unknown
  int32_t count = 0;        // bag count of code
};

// Whether a kind (0-3, 8) accepts an item by its four catalog type ids: 0
// restores HP, 1 MP, 2 both, 3 cures, 8 purifies.
bool autoPotionAccepts(int kind, const std::array<uint8_t, 4>& typeIds);
// The four type ids of the items that serve a companion kind (4-7); none for
// other kinds.
std::optional<std::array<uint8_t, 4>> petPotionTypeIds(int kind);

// Entry order: hp, mp, vigor, pill, petHp, mountHp, petHgp, petPill, purification.
class AutoPotionSettings {
 public:
  // The entry of a kind; kinds past 8 give the last entry.
  const AutoPotionEntry& entry(uint8_t kind) const {
    return entries[kind < entries.size() ? kind : entries.size() - 1];
  }
  // The item that serves a kind now: the entry's own item while the bag holds
  // one the kind accepts, else the item of the entry's hotbar cell.
  ResolvedPotion resolve(int kind, const InventoryModel& inventory,
                         std::span<const QuickSlot> quickSlots) const;

  std::array<AutoPotionEntry, 9> entries = defaults();
  int32_t revision = 0;

  static std::array<AutoPotionEntry, 9> defaults();
  // The auto-potion object's JSON text, members in the server's order.
  std::string json() const;
  // QuickSlotUpdateIntent with every quick slot and these settings.
  Intent quickSlotIntent(std::span<const QuickSlot> slots) const;
};

}  // namespace vantrel::game
