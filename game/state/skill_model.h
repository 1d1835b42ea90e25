// Skill points, learned skills, masteries and the 51 quick slots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "game/intents/intent.h"
#include "game/state/catalog.h"
#include "game/state/quick_slot.h"

namespace vantrel::game {

class SkillModel {
 public:
  int32_t skillPoints = 0;
  std::set<uint32_t> learned;              // skill ids
  std::map<uint32_t, int32_t> masteries;   // mastery id -> level
  std::array<QuickSlot, kQuickSlotCount> quickSlots{};
  const GameCatalog* catalog = nullptr;
  bool quickSlotsStale = true;  // the quick-slot view is rebuilt on next use
  int32_t changeCounter = 0;

  void reset();
};

// The LearnSkillIntent for a skill group code.
Intent learnSkillIntent(const std::string& group);

}  // namespace vantrel::game
