// The teleport gate flow: the player's choice at a teleport gate (its
// destinations with their costs, the return point) and the walk to the gate.
// The world flows hold one. Until the flow is in, a gate offers no
// destination and a choice does nothing.
#pragma once

#include <string>
#include <vector>

#include "game/travel/teleport_gates.h"

namespace vantrel_app {

class GateFlow {
 public:
  // Makes the gate the character's return point.
  void designateReturnPoint(const vantrel::game::TeleportPoint& gate) { returnPoint = gate.id; }
  // Opens the gate's destination choice (costs in Gold).
  void offerDestinations(const vantrel::game::TeleportPoint& gate) { offeredGate = gate.id; }
  // The destination lines of a gate.
  std::vector<std::string> destinationLabels(const vantrel::game::TeleportPoint&) const { return {}; }
  // Takes the destination at `index` of the gate's list when it is one.
  void chooseDestination(const vantrel::game::TeleportPoint&, int) {}

  std::string returnPoint;
  std::string offeredGate;
};

}  // namespace vantrel_app
