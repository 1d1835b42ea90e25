// The skill tree's requirement lists and catalog ids by skill group, and the
// special skills a worn devil spirit grants. Loaded by the UI system; read by
// the HUD's skill bar and the skill windows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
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

// One rank of a skill chain: what learning it costs and needs.
struct SkillRank {
  uint32_t id = 0;
  int32_t level = 0;
  int32_t active = 0;  // non-zero: an active skill
  uint32_t reuseMs = 0;
  int32_t mpCost = 0;
  int32_t hpCost = 0;
  int32_t requiredSkillPoints = 0;
  int32_t requiredStrength = 0;
  int32_t requiredIntellect = 0;
  std::vector<std::pair<uint32_t, int32_t>> masteryRequirements;  // {mastery id, level}
  std::vector<int32_t> weaponTypes;
  std::vector<std::pair<uint32_t, int32_t>> requiredSkills;  // {skill id, level}
  std::string displayName;
  std::string chainCode;
};

// A skill's texts: its description and its parameter keys and templates.
struct SkillText {
  std::string description;
  std::vector<std::string> paramKeys;
  std::vector<std::string> paramTemplates;
};

struct MasteryRecord {
  std::string nameKey;
};

// A line an equipment item adds to the skills at a plus level.
struct SkillBonusLine {
  std::string text;
  int32_t value = 0;
  double amount = 0;
};

struct SkillTree {
  std::unordered_map<std::string, SkillTreeGroup, Fnv1a64, std::equal_to<>> groups;
  // The ranks of each chain code in rank order, the texts by skill id, the
  // masteries by id and the equipment bonus lines by code name and plus level.
  std::unordered_map<std::string, std::vector<SkillRank>, Fnv1a64, std::equal_to<>> chains;
  std::unordered_map<uint32_t, SkillText> texts;
  std::unordered_map<uint32_t, MasteryRecord> masteries;
  std::map<std::pair<std::string, int32_t>, std::vector<SkillBonusLine>> bonuses;

  const SkillTreeGroup* group(std::string_view code) const {
    auto it = groups.find(code);
    return it == groups.end() ? nullptr : &it->second;
  }
  // Reads "/skilltree.json": clears every table but the texts, then fills the
  // masteries and the chains' ranks (each chain sorted by level). True when
  // masteries were found; a file that cannot be read or whose top level is
  // not an object leaves the tables empty.
  bool load(const std::string& path);
  // Reads "/skilltext_en.json" into the texts (cleared first); true when any
  // text was found.
  bool loadTexts(const std::string& path);
  // True once ranks are known.
  bool hasData() const { return !chains.empty(); }
  // The chain's ranks in order; null for an unknown chain.
  const std::vector<SkillRank>* ranksOf(std::string_view chainCode) const;
  // The chain's rank of that level, or null.
  const SkillRank* findRank(std::string_view chainCode, int32_t level) const;
  // findRank, but null when the limit is positive and a mastery requirement
  // of the rank asks for more.
  const SkillRank* findRankWithin(std::string_view chainCode, int32_t level, int32_t limit) const;
  const SkillRank* rankById(uint32_t id) const;
  // The chain code of a skill id; empty when unknown.
  std::string chainOf(uint32_t id) const;
  const MasteryRecord* mastery(uint32_t id) const;
  const SkillText* entryById(uint32_t id) const;
  // The bonus lines of an equipment code name at a plus level.
  std::vector<SkillBonusLine> bonusLines(const std::string& codeName, int32_t plusLevel) const;
};

// The special skill of `group` that the devil spirit worn in avatar slot 4
// grants, or null when none is worn or it grants none for the group.
// The ranks that the devil spirit worn in avatar slot 4 grants, in id order.
std::vector<const SkillRank*> grantedSkillRanks(const SkillTree& tree, const InventoryModel& inventory,
                                                double nowMs);

const SpecialSkill* grantedRankInGroup(const SkillTree& tree, const InventoryModel& inventory, double nowMs,
                                       std::string_view group);

}  // namespace vantrel::game
