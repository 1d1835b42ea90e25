#include "app/actors/local_player.h"

#include <cmath>
#include <utility>

#include "core/net/proto/records.h"
#include "core/text.h"
#include "nav/nav_world.h"

namespace vantrel_app {

uint32_t MoveMessage::stopFor() const {
  return vantrel::saturatingCast<uint32_t>(intent.stopForSequence.value_or(0.0));
}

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

void LocalPlayer::stopMovement(double seconds, int mode, bool hold, double extra) {
  stops.push_back(StopRecord{seconds, mode, hold, extra});
  resetPathState();
  gliding = false;
}

void LocalPlayer::correctTo(double px, double py, double pz) {
  correctionOffset[0] = x - px;
  correctionOffset[1] = y - py;
  correctionOffset[2] = z - pz;
  correctionWasMoving = moveRequested;
  correctionActive = true;
  keepPosition = true;
  x = px;
  y = py;
  z = pz;
}

void LocalPlayer::placeForCombat(double px, double py, double pz) {
  x = secondPosition[0] = px;
  y = secondPosition[1] = py;
  z = secondPosition[2] = pz;
  groundHeight = py;
  correctionActive = false;
  correctionWasMoving = false;
  placed = true;
  gliding = false;
  moveRequested = false;
  directionSent = false;
}

void LocalPlayer::pathTarget(double, double& outX, double& outY, double& outZ) const {
  outX = x;
  outY = y;
  outZ = z;
  if (route.empty()) return;
  outX = route.back()[0];
  outY = route.back()[1];
  outZ = route.back()[2];
}

bool LocalPlayer::navMissingAt(double px, double pz) const {
  return nav == nullptr || !std::isfinite(nav->heightAt(static_cast<float>(px), static_cast<float>(pz)));
}

std::vector<MoveMessage> LocalPlayer::stopRequest(double, double serverTime) {
  std::vector<MoveMessage> out;
  const bool walking = pathActive || moveRequested || gliding || followTarget;
  resetPathState();
  moveRequested = false;
  gliding = false;
  if (!walking) return out;
  MoveMessage stop;
  stop.stop = true;
  int32_t region = 0;
  double localX = 0.0, localZ = 0.0;
  toRegionLocal(x, z, region, localX, localZ);
  stop.intent.regionId = caveId != 0 ? caveId : region;
  stop.intent.destinationX = caveId != 0 ? x : localX;
  stop.intent.destinationY = y;
  stop.intent.destinationZ = caveId != 0 ? z : localZ;
  stop.intent.clientTick = serverTime;
  if (lastMoveSeq != 0) stop.intent.stopForSequence = lastMoveSeq;
  out.push_back(std::move(stop));
  return out;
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

void LocalPlayer::step(const Frame& frame, int, double, std::vector<MoveMessage>& moves) {
  ++steps;
  if (frame.moveRequested && !frame.turnOnly) heading = frame.heading;
  for (MoveMessage& move : takePendingMoves()) moves.push_back(std::move(move));
}

void LocalPlayer::walkTo(double tx, double tz, double targetId, std::vector<MoveMessage>& out) {
  if (nav == nullptr) return;
  double targetY = y;
  if (moveValidator) {
    double ground = y;
    const int verdict = moveValidator(x, z, tx, tz, ground);
    if (verdict == 2) return;
    if (verdict == 1) targetY = ground;
  }
  MoveMessage move;
  int32_t region = 0;
  double lx = 0.0, lz = 0.0;
  toRegionLocal(tx, tz, region, lx, lz);
  move.intent.regionId = region;
  move.intent.destinationX = lx;
  move.intent.destinationZ = lz;
  move.intent.destinationY = targetY;
  if (targetId > 0) move.intent.pursuitTargetId = targetId;
  out.push_back(std::move(move));
  ++moveCounter;
}

void LocalPlayer::facePoint(double px, double pz) {
  faceRequested = true;
  faceX = px;
  faceZ = pz;
  heading = std::atan2(px - x, pz - z);
}

void LocalPlayer::toRegionLocal(double px, double pz, int32_t& regionId, double& localX, double& localZ) {
  constexpr double kRegion = 1920.0;
  const double cellX = std::floor(px / kRegion);
  const double cellZ = std::floor(pz / kRegion);
  const int32_t cx = vantrel::saturatingCast<int32_t>(cellX) & 0xFF;
  const int32_t cz = vantrel::saturatingCast<int32_t>(cellZ) & 0xFF;
  regionId = (cz << 8) | cx;
  localX = px - cellX * kRegion;
  localZ = pz - cellZ * kRegion;
}

}  // namespace vantrel_app
