#include "app/combat/combat_controller.h"

#include <algorithm>

#include "core/text.h"

namespace vantrel_app {

double CombatController::slotCooldown(int index, double now) const {
  if (index < 0 || size_t(index) >= skillBar.size()) return 0;
  return std::max(0.0, cooldownRemaining(skillBar[size_t(index)].code, now).first);
}

float CombatController::slotCooldownFraction(int index, double now) const {
  if (index < 0 || size_t(index) >= skillBar.size()) return 0;
  const double left = slotCooldown(index, now);
  const double total = skillBar[size_t(index)].cooldownMs / 1000.0;
  if (!(left > 0) || !(total > 0)) return 0;
  return static_cast<float>(std::min(1.0, left / total));
}

std::pair<double, double> CombatController::cooldownRemaining(const std::string& code, double now) const {
  auto read = [&](const std::string& key, std::pair<double, double>& out) {
    auto it = cooldownEnds.find(key);
    if (it == cooldownEnds.end()) return false;
    auto length = cooldownLengths.find(key);
    out = {std::max(0.0, it->second - now), length == cooldownLengths.end() ? 0.0 : length->second};
    return true;
  };
  std::pair<double, double> out{0, 0};
  if (read(code, out)) return out;
  if (std::string group = cooldownGroups.groupKey(code); !group.empty()) read(group, out);
  return out;
}

std::string CombatController::failureText(const std::string& code, int) const {
  return code;
}

void CombatController::pressSlot(int barSlot, double now, bool fromHud) {
  if (barSlot < 0 || size_t(barSlot) >= skillBar.size()) return;
  pressSkill(vantrel::saturatingCast<uint32_t>(skillBar[size_t(barSlot)].skillId), now, fromHud ? 1 : 0, 0);
}

double CombatController::expToNextLevel() const {
  const int32_t level = vantrel::saturatingCast<int32_t>(own.level);
  if (level < 1 || size_t(level) > levelTable.size()) return 1.0;
  return levelTable[size_t(level) - 1];
}

double CombatController::notePursuitRequest(uint32_t requestSequence, bool pursuing, double pursuitTargetId,
                                            bool isStop) {
  if (isStop) {
    pursuit = PursuitMemory{};
    return 0.0;
  }
  if (pursuing && pursuit.active && pursuit.placedByController && pursuit.requestSequence == 0 &&
      pursuit.targetId == pursuitTargetId) {
    pursuit.requestSequence = requestSequence;
    return pursuitTargetId;
  }
  pursuit = PursuitMemory{};
  pursuit.targetId = pursuing ? pursuitTargetId : 0.0;
  pursuit.active = true;
  pursuit.requestSequence = requestSequence;
  return 0.0;
}

void CombatController::pressSkill(uint32_t skillId, double, int, int64_t target) {
  lastPressedSkill = skillId;
  lastPressTarget = target;
}

double CombatController::slotCooldownRemaining(const std::string&, double) const {
  return 0.0;
}

}  // namespace vantrel_app
