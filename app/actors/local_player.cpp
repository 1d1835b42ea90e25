#include "app/actors/local_player.h"

#include <utility>

namespace vantrel_app {

std::vector<MoveMessage> LocalPlayer::takePendingMoves() {
  std::vector<MoveMessage> out = std::move(pendingMoves);
  pendingMoves.clear();
  movePending = false;
  return out;
}

void LocalPlayer::onMoveSent(uint32_t sequence) {
  lastMoveSeq = sequence;
  lastSentSeq = sequence;
  stopSent = false;
}

void LocalPlayer::onStopSent(uint32_t sequence, uint32_t stopForSequence) {
  lastMoveSeq = 0;
  lastSentSeq = sequence;
  lastStopFor = stopForSequence;
  stopSent = true;
}

}  // namespace vantrel_app
