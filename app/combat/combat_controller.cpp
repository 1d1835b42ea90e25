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

}  // namespace vantrel_app
