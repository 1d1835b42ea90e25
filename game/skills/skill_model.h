// What the client knows of the player's skills: learned skill ids, mastery
// levels, unspent skill points, the result of the last skill operation, the
// skill cooldowns received at world entry and the 51 quick slots. The list of
// the player's skills (one entry per skill group, its highest learned level)
// is derived from the learned ids and the catalog when it is read after a
// change. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "game/data/catalog.h"
#include "game/intents/intent.h"
#include "game/skills/quick_slot.h"

namespace vantrel::game {

struct SkillCooldown {
  double endMs = 0;    // monotonic clock, ms
  double totalMs = 0;  // the remaining time when it was received
};

class SkillModel {
 public:
  // The derived state the skill and quick-slot windows read.
  struct View {
    const std::vector<SkillEntry>& skills;
    const std::map<std::string, SkillCooldown>& cooldowns;
    const std::vector<QuickSlot>& slots;
  };

  const GameCatalog* catalog = nullptr;
  std::set<uint32_t> learnedSkillIds;
  std::map<int32_t, int32_t> masteries;
  int32_t skillPoints = 0;
  std::string result;
  uint32_t changeCounter = 0;
  std::vector<SkillEntry> skills;
  bool skillsStale = true;
  std::map<std::string, SkillCooldown> cooldowns;  // by skill group
  std::vector<QuickSlot> slots = std::vector<QuickSlot>(kQuickSlotCount);

  void applyWorldEntry(const net::Json& message, double nowMs);
  void applySkillPoints(const net::Json& object);
  bool applyProgress(const net::Json& message);
  // A quick-slot list pushed by the server; false when it answers one of our
  // own updates, is malformed, or would empty a bar that holds something.
  bool applyQuickSlots(const net::Json& message);
  void reset();

  View quickSlots();
  const SkillEntry* findSkill(std::string_view group);
  bool hasSkill(std::string_view group) { return findSkill(group) != nullptr; }
  double cooldownRemaining(const std::string& group, double nowMs) const;
  float cooldownFraction(const std::string& group, double nowMs) const;

  // Quick-slot edits: each returns the update of all 51 slots to send; an index
  // outside 0-50 changes nothing but still yields it.
  Intent setSlotItem(int slot, const std::string& itemCode);
  Intent setSlotSkill(int slot, const std::string& group);
  Intent setSlotAction(int slot, int32_t action);
  Intent clearSlot(int slot);
  Intent swapSlots(int a, int b);

 private:
  void rebuildSkills();
  void readLearnedAndMasteries(const net::Json& message);
  Intent slotsIntent() const;
};

// The LearnSkillIntent for a skill group code.
Intent learnSkillIntent(const std::string& group);

}  // namespace vantrel::game
