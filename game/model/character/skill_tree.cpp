#include "game/model/character/skill_tree.h"

#include <algorithm>

#include "game/items/inventory_model.h"

namespace vantrel::game {

const SpecialSkill* grantedRankInGroup(const SkillTree& tree, const InventoryModel& inventory, double,
                                       std::string_view group) {
  const ItemStack* spirit = inventory.avatarAt(4);
  if (spirit == nullptr || group.empty()) return nullptr;
  const SkillTreeGroup* g = tree.group(group);
  if (g == nullptr) return nullptr;
  for (const SpecialSkill& s : g->specials)
    if (s.spiritCode.empty() || s.spiritCode == spirit->codeName) return &s;
  return nullptr;
}

const std::vector<SkillRank>* SkillTree::ranksOf(std::string_view chainCode) const {
  auto it = chains.find(chainCode);
  return it == chains.end() ? nullptr : &it->second;
}

const SkillRank* SkillTree::findRank(std::string_view chainCode, int32_t level) const {
  if (const std::vector<SkillRank>* ranks = ranksOf(chainCode))
    for (const SkillRank& rank : *ranks)
      if (rank.level == level) return &rank;
  return nullptr;
}

const SkillRank* SkillTree::findRankWithin(std::string_view chainCode, int32_t level, int32_t limit) const {
  const SkillRank* rank = findRank(chainCode, level);
  if (!rank || limit <= 0) return rank;
  for (const auto& [masteryId, needed] : rank->masteryRequirements)
    if (needed > limit) return nullptr;
  return rank;
}

const SkillRank* SkillTree::rankById(uint32_t id) const {
  for (const auto& [code, ranks] : chains)
    for (const SkillRank& rank : ranks)
      if (rank.id == id) return &rank;
  return nullptr;
}

std::string SkillTree::chainOf(uint32_t id) const {
  const SkillRank* rank = rankById(id);
  return rank ? rank->chainCode : std::string();
}

const MasteryRecord* SkillTree::mastery(uint32_t id) const {
  auto it = masteries.find(id);
  return it == masteries.end() ? nullptr : &it->second;
}

const SkillText* SkillTree::entryById(uint32_t id) const {
  auto it = texts.find(id);
  return it == texts.end() ? nullptr : &it->second;
}

std::vector<SkillBonusLine> SkillTree::bonusLines(const std::string& codeName, int32_t plusLevel) const {
  auto it = bonuses.find({codeName, plusLevel});
  return it == bonuses.end() ? std::vector<SkillBonusLine>{} : it->second;
}

std::vector<const SkillRank*> grantedSkillRanks(const SkillTree& tree, const InventoryModel& inventory,
                                                double nowMs) {
  std::vector<const SkillRank*> ranks;
  for (const auto& [code, group] : tree.groups) {
    const SpecialSkill* special = grantedRankInGroup(tree, inventory, nowMs, code);
    if (!special) continue;
    if (const SkillRank* rank = tree.rankById(special->skillId)) ranks.push_back(rank);
  }
  std::sort(ranks.begin(), ranks.end(), [](const SkillRank* a, const SkillRank* b) { return a->id < b->id; });
  return ranks;
}

}  // namespace vantrel::game
