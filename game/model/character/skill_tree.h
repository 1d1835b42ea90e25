// The skill tree's requirement lists and catalog ids by skill group, and the
// special skills a worn devil spirit grants. Loaded by the UI system; read by
// the HUD's skill bar and the skill windows.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/catalog.h"

namespace vantrel::game {

class InventoryModel;

struct SkillRequirement {
  int32_t kind = 0;  // 6: a weapon class
  int32_t value = 0;
};

// A skill a devil spirit grants for a group while it is worn.
struct SpecialSkill {
  uint32_t skillId = 0;
  std::string code;
  uint32_t catalogId = 0;  // the catalog's 28-byte record
  double cooldownMs = 0;
  std::string spiritCode;  // the devil spirit that grants it; empty: any
};

struct SkillTreeGroup {
  std::vector<SkillRequirement> requirements;
  std::vector<int32_t> weaponClasses;  // used when there are no requirement entries
  std::vector<uint32_t> catalogIds;
  std::vector<SpecialSkill> specials;
};

struct SkillTree {
  std::unordered_map<std::string, SkillTreeGroup, Fnv1a64, std::equal_to<>> groups;

  const SkillTreeGroup* group(std::string_view code) const {
    auto it = groups.find(code);
    return it == groups.end() ? nullptr : &it->second;
  }
};

// The special skill of `group` that the devil spirit worn in avatar slot 4
// grants, or null when none is worn or it grants none for the group.
const SpecialSkill* grantedRankInGroup(const SkillTree& tree, const InventoryModel& inventory, double nowMs,
                                       std::string_view group);

}  // namespace vantrel::game
