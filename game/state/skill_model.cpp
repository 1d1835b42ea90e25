#include "game/state/skill_model.h"

#include "game/intents/builders.h"

namespace vantrel::game {

void SkillModel::reset() {
  skillPoints = 0;
  learned.clear();
  masteries.clear();
  quickSlots.fill(QuickSlot{});
  quickSlotsStale = true;
  ++changeCounter;
}

Intent learnSkillIntent(const std::string& group) { return intents::learnSkill(group); }

}  // namespace vantrel::game
