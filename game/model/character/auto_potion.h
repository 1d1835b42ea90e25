// The nine auto-potion entries the server stores with the quick slots.
#pragma once

#include <array>
#include <span>
#include <cstdint>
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

// Entry order: hp, mp, vigor, pill, petHp, mountHp, petHgp, petPill, purification.
class AutoPotionSettings {
 public:
  std::array<AutoPotionEntry, 9> entries = defaults();
  int32_t revision = 0;

  static std::array<AutoPotionEntry, 9> defaults();
  // The auto-potion object's JSON text, members in the server's order.
  std::string json() const;
  // QuickSlotUpdateIntent with every quick slot and these settings.
  Intent quickSlotIntent(std::span<const QuickSlot> slots) const;
};

}  // namespace vantrel::game
