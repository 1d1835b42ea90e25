#include "app/combat/combat_controller.h"

namespace vantrel_app {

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
