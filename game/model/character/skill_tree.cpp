#include "game/model/character/skill_tree.h"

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

}  // namespace vantrel::game
