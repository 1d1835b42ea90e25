// The combat controller (skill presses, targets, cool-downs and the approach
// to the target) and the combat projector (holds damage presentation until the
// attack animation reaches its hit). Held by the world scene.
#pragma once

#include <cstdint>

namespace vantrel_app {

// The move order the controller placed towards its target, bound to the
// movement request that carries it.
struct PursuitMemory {
  bool active = false;
  bool placedByController = false;
  uint32_t requestSequence = 0;
  double targetId = 0.0;
  double targetX = 0.0;
  double targetZ = 0.0;
  int32_t attempt = 0;
  double orderTime = 0.0;
  bool ended = false;
  double endedTime = 0.0;
  bool routePartial = false;
  bool attackStarted = false;
  bool hold = false;
  bool rangeRejected = false;
};

class CombatController {
 public:
  // Called for every movement request the world scene sends. A stop clears the
  // memory (0). A pursuit of the remembered, still unbound target binds the
  // request and returns the target id; any other request replaces the memory
  // with a foreign movement (0).
  double notePursuitRequest(uint32_t requestSequence, bool pursuing, double pursuitTargetId, bool isStop);

  PursuitMemory pursuit;
  double actionLockUntil = 0.0;  // seconds: no new action before this time
};

class CombatProjector {
 public:
  static constexpr double kDefaultHoldLimitMs = 3000.0;
  // Longest hold of a hit without a projectile flight time.
  double holdLimitMs = kDefaultHoldLimitMs;
};

}  // namespace vantrel_app
