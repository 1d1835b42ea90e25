// The combat controller (skill presses, targets, cool-downs and the approach
// to the target) and the combat projector (holds damage presentation until the
// attack animation reaches its hit). Held by the world scene.
#pragma once

#include <cstdint>
#include <string>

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

  // The current target (0 none).
  void setTarget(int64_t id) { targetId = id; }
  void clearTarget() { targetId = 0; }
  // Starts a normal attack on the current target; false without one. The
  // attack itself comes with the combat controller.
  bool attackTarget() { return targetId != 0; }
  // A press of a skill at `now` (seconds): mode 1 is a press from the HUD;
  // target 0 means the current target. Until the controller's skill rules are
  // in, the press is recorded and nothing is cast.
  void pressSkill(uint32_t skillId, double now, int mode, int64_t target);
  // Seconds of the cool-down of a skill key still to run at `now`; 0 when none.
  double slotCooldownRemaining(const std::string& key, double now) const;

  PursuitMemory pursuit;
  int64_t targetId = 0;
  int32_t queuedSlot = -1;     // a press waiting for range, cool-down or the lock; -1 none
  bool pendingAttack = false;  // an attack waits to be sent
  bool pendingCast = false;    // a cast waits to be sent
  uint32_t lastPressedSkill = 0;
  int64_t lastPressTarget = 0;
  double actionLockUntil = 0.0;  // seconds: no new action before this time
};

class CombatProjector {
 public:
  static constexpr double kDefaultHoldLimitMs = 3000.0;
  // Longest hold of a hit without a projectile flight time.
  double holdLimitMs = kDefaultHoldLimitMs;
};

}  // namespace vantrel_app
