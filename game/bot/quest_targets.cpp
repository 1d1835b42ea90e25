#include "game/bot/quest_targets.h"

namespace vantrel::game {

namespace {

void appendTargets(const QuestObjective& objective, std::vector<std::string>& out) {
  out.insert(out.end(), objective.targets.begin(), objective.targets.end());
  if (objective.type == "deliver" && !objective.recipient.empty()) out.push_back(objective.recipient);
}

}  // namespace

std::vector<std::string> questTargetCodes(const QuestDefinition& quest, const QuestState& progress) {
  std::vector<std::string> out;
  const auto& objectives = quest.objectives;
  if (quest.objectiveMode == "parallel-bitset") {
    for (size_t i = 0; i < objectives.size() && i < 31; ++i)
      if (!(progress.step >> i & 1)) appendTargets(objectives[i], out);
  } else if (progress.step >= 0 && size_t(progress.step) < objectives.size()) {
    appendTargets(objectives[size_t(progress.step)], out);
  }
  if (out.empty())
    for (const QuestObjective& objective : objectives) appendTargets(objective, out);
  return out;
}

}  // namespace vantrel::game
