// The own character's movement: position, path and the movement requests it
// asks the world scene to send. Held by the world scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel_app {

// One movement request ready to go out (message code 32): its JSON body,
// whether it is a stop (and for which sequence) and the pursued entity.
struct MoveMessage {
  std::string json;
  bool stop = false;
  uint32_t stopForSequence = 0;
  double pursuitTargetId = 0.0;
};

class LocalPlayer {
 public:
  // The movement requests due now, in order; the list is emptied.
  std::vector<MoveMessage> takePendingMoves();
  // The request went out with this outbound sequence.
  void onMoveSent(uint32_t sequence);
  void onStopSent(uint32_t sequence, uint32_t stopForSequence);

  // Where the own character stands: the dungeon region id (with bit 15; 0
  // outdoors), the scene position relative to the centre region and the
  // facing (`yaw` as the scene keeps it, `heading` in radians).
  uint16_t caveId = 0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double yaw = 0.0;
  double heading = 0.0;

  std::vector<MoveMessage> pendingMoves;
  bool movePending = false;
  uint32_t lastMoveSeq = 0;
  uint32_t lastSentSeq = 0;
  uint32_t lastStopFor = 0;
  bool stopSent = false;
};

}  // namespace vantrel_app
