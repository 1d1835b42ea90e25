#include "app/actors/local_player.h"

#include <cmath>
#include <utility>

#include "core/net/proto/records.h"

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

void LocalPlayer::placeAt(const vantrel::nav::NavWorld* world, double px, double py, double pz,
                          double facing) {
  nav = world;
  x = px;
  y = py;
  z = pz;
  heading = facing;
  yaw = facing;
  resetPathState();
  serverMove = ServerMove{};
  gliding = false;
}

void LocalPlayer::attachNav(const vantrel::nav::NavWorld* world) {
  nav = world;
  resetPathState();
}

void LocalPlayer::setSpeeds(double walk, double run, const std::string& motionWord) {
  walkSpeed = walk;
  runSpeed = run;
  if (!motionWord.empty()) motion = motionWord;
}

void LocalPlayer::stopMovement(int hold, double holdUntil) {
  stopHold = hold;
  stopHoldUntil = holdUntil;
  resetPathState();
  gliding = false;
}

void LocalPlayer::resetPathState() {
  route.clear();
  routeIndex = 0;
  pathStartTime = 0.0;
  lastPathTime = 0.0;
  followTarget = false;
  followPending = false;
  pathActive = false;
}

void LocalPlayer::noteServerTick(double tick, double tickStep, double receivedMs) {
  serverTick = tick;
  serverTickStep = tickStep;
  serverTickAtMs = receivedMs;
}

void LocalPlayer::onServerState(const ServerState& state) {
  lastServerState = state;
  ++serverStates;
}

void LocalPlayer::onMoveAccepted(const vantrel::net::proto::MoveAccepted& answer) {
  lastAnsweredSequence = static_cast<int64_t>(answer.requestSequence);
  lastAnswerAccepted = answer.accepted;
}

bool LocalPlayer::takeArrivalAction(ArrivalAction& out) {
  if (!arrivalAction) return false;
  out = *arrivalAction;
  arrivalAction.reset();
  return true;
}

int64_t LocalPlayer::glideTo(double tx, double ty, double tz, double seconds, bool face) {
  walkState[0] = 0;
  walkState[1] = 0;
  const double dx = tx - x;
  const double dz = tz - z;
  if (face && std::hypot(dx, dz) >= 0.001) {
    facingMarks[0] = true;
    facingMarks[1] = true;
    heading = std::atan2(dx, dz);
  }
  glide = Glide{};
  glide.from[0] = x;
  glide.from[1] = y;
  glide.from[2] = z;
  glide.to[0] = tx;
  glide.to[1] = ty;
  glide.to[2] = tz;
  glide.seconds = seconds;
  glide.elapsed = 0.0;
  glide.extra[0] = NAN;
  glide.extra[1] = NAN;
  gliding = true;
  moveRequested = false;
  resetDirectionSend();
  return ++glideSerial;
}

}  // namespace vantrel_app
