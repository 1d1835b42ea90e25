// The own character's movement: position, path and the movement requests it
// asks the world scene to send. Held by the world scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/intents/records.h"

namespace vantrel::nav {
class NavWorld;
}
namespace vantrel::net::proto {
struct MoveAccepted;
}

namespace vantrel_app {

// One movement request ready to go out (MoveIntent, message code 32): the
// record (its stopForSequence, pursued entity and destination) and whether
// it is a stop.
struct MoveMessage {
  vantrel::net::proto::MoveIntent intent;
  bool stop = false;
  double pursuitTarget() const { return intent.pursuitTargetId.value_or(0.0); }
  uint32_t stopFor() const;
};

class LocalPlayer {
 public:
  // The input of one frame of the own character.
  struct Frame {
    bool moveRequested = false;
    uint8_t detail[6] = {0, 0, 0, 0, 0, 0};  // movement-request detail, passed through
    double heading = 0.0;                    // radians
    double strength = 0.0;                   // 0..1
    bool stickLockDrive = false;
    float cameraYaw = 0.0f;
    int settingsValue = 0;
    int mode = 1;
    double now = 0.0;
    double dt = 0.0;  // at most 0.2 s
    double serverTick = 0.0;
    bool turnOnly = false;
    int blockReasons = 0;
    bool hardStatus = false;
  };
  // The own character's step: `ticks` simulation ticks at interpolation
  // `alpha`; the movement requests it makes are appended to `moves`.
  void step(const Frame& frame, int ticks, double alpha, std::vector<MoveMessage>& moves);
  // A path to (x, z); the movement requests go to `out` (none without a
  // navigation world to walk on, or when the move check refuses it).
  void walkTo(double x, double z, double targetId, std::vector<MoveMessage>& out);
  // The check of a move from (x0, z0) to (x1, z1) in the character's own
  // units: 0 no objection, 1 allowed with the ground height at the target
  // written to `y`, 2 refused. Empty: every move goes.
  std::function<int(double x0, double z0, double x1, double z1, double& y)> moveValidator;
  // Turns towards a point.
  void facePoint(double px, double pz);
  // A world point as a region id ((z cell << 8) | x cell of the 1920-unit
  // grid) and the position inside that region.
  static void toRegionLocal(double px, double pz, int32_t& regionId, double& localX, double& localZ);

  // The movement requests due now, in order; the list is emptied.
  std::vector<MoveMessage> takePendingMoves();
  // The request went out with this outbound sequence.
  void onMoveSent(uint32_t sequence);
  void onStopSent(uint32_t sequence, uint32_t stopForSequence);

  // ---- placement and speeds ----
  // Puts the character at a scene position on a navigation world; the path
  // and the server move are dropped.
  void placeAt(const vantrel::nav::NavWorld* nav, double px, double py, double pz, double facing);
  // Moves on to another navigation world where it stands (clears the path).
  void attachNav(const vantrel::nav::NavWorld* nav);
  void setSpeeds(double walk, double run, const std::string& motion = std::string());
  // The stop the player asked for: while the character walks, one stop
  // request at its position (naming the last move, `serverTime` as the tick)
  // and the route is dropped; none while it stands. `factor` scales nothing
  // yet: a full stop is 1.
  std::vector<MoveMessage> stopRequest(double factor, double serverTime);
  // Stops walking: no movement before `holdUntil` (seconds), `hold` ticks kept.
  void stopMovement(int hold, double holdUntil);
  // The next direction goes out again even when it did not change.
  void resetDirectionSend() { directionSent = false; }
  // Forgets the route: points, indices, timers and the follow flags.
  void resetPathState();

  // ---- what the server says ----
  void noteServerTick(double tick, double tickStep, double receivedMs);
  struct ServerMove {
    bool valid = false;
    double tick = 0.0;
    double speed = 0.0;
    double from[3] = {0, 0, 0};
    double destination[3] = {0, 0, 0};
  };
  void setServerMove(const ServerMove& move) { serverMove = move; }
  struct ServerState {
    double tick = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double heading = 0.0;
    double receivedAt = 0.0;
    std::string motion;
    bool moving = false;
    double speed = 0.0;
    double moveTick = 0.0;  // NaN without a move
    bool moveInProgress = false;
  };
  void onServerState(const ServerState& state);
  void onMoveAccepted(const vantrel::net::proto::MoveAccepted& answer);
  // The action waiting for the arrival of a move (an attack or a talk at the end).
  struct ArrivalAction {
    double issuedAt = 0.0;
    double expectedAt = 0.0;
    bool attack = false;
    bool talk = false;
    int64_t target = 0;
  };
  bool takeArrivalAction(ArrivalAction& out);
  // A timed glide to a point; returns the glide's serial.
  int64_t glideTo(double tx, double ty, double tz, double seconds, bool face);

  // ---- What the combat hooks move and read ----
  // Holds the character in place for `seconds` (infinity: until moved again);
  // the mode, hold flag and extra value are recorded with it.
  void stopMovement(double seconds, int mode, bool hold, double extra);
  struct StopRecord {
    double seconds = 0.0;
    int mode = 0;
    bool hold = false;
    double extra = 0.0;
  };
  std::vector<StopRecord> stops;
  // Makes the point the own position with a visual correction offset and
  // sets the one-shot keep-position flag.
  void correctTo(double px, double py, double pz);
  // Puts the character at a point: position, second position and ground
  // height copy; correction, glide, move and direction flags cleared.
  void placeForCombat(double px, double py, double pz);
  // One point reported to the route.
  struct Waypoint {
    int kind = 1;
    double x = 0.0, y = 0.0, z = 0.0;
    double facing = 0.0;
    double time = 0.0;  // steady clock seconds
  };
  void setWaypoint(const Waypoint& point) { waypoints.push_back(point); }
  std::vector<Waypoint> waypoints;
  // Where the character will stand: the end of its route, else its position.
  void pathTarget(double now, double& outX, double& outY, double& outZ) const;
  // Whether the navigation world has no data at (x, z); true without one.
  bool navMissingAt(double px, double pz) const;
  bool correctionActive = false;
  bool correctionWasMoving = false;
  double correctionOffset[3] = {0, 0, 0};
  bool keepPosition = false;  // one-shot: the next attack stop leaves the character
  bool placed = false;
  double secondPosition[3] = {0, 0, 0};
  double groundHeight = 0.0;
  bool blinkPending = false;
  double blinkOrigin[3] = {0, 0, 0};
  double blinkDeadlineMs = 0.0;
  int pathMode = 0;
  bool pathInterrupted = false;
  bool pathPointPending = false;
  bool facingTarget = false;

  const vantrel::nav::NavWorld* nav = nullptr;
  double walkSpeed = 16.0;
  double runSpeed = 50.0;
  std::string motion;
  bool directionSent = false;
  int stopHold = 0;
  double stopHoldUntil = 0.0;
  std::vector<std::array<double, 3>> route;
  size_t routeIndex = 0;
  double pathStartTime = 0.0;
  double lastPathTime = 0.0;
  bool followTarget = false;
  bool followPending = false;
  bool pathActive = false;
  double serverTick = 0.0;
  double serverTickStep = 0.0;
  double serverTickAtMs = 0.0;
  ServerMove serverMove;
  ServerState lastServerState;
  int serverStates = 0;
  int64_t lastAnsweredSequence = 0;
  bool lastAnswerAccepted = false;
  std::optional<ArrivalAction> arrivalAction;
  // The movement flag cleared by a refused own move and by a glide.
  bool moveRequested = false;
  uint8_t walkState[2] = {0, 0};
  bool facingMarks[2] = {false, false};
  struct Glide {
    double from[3] = {0, 0, 0};
    double to[3] = {0, 0, 0};
    double seconds = 0.0;
    double elapsed = 0.0;
    double extra[2] = {0, 0};
  };
  Glide glide;
  bool gliding = false;
  int64_t glideSerial = 0;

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
  // Counts the own character's moves (a new movement raises it).
  uint32_t moveCounter = 0;
  // The movement mode and its mark; the attack-busy flag of the last step.
  int movementMode = 0;
  bool movementModeMarked = false;
  bool attackBusy = false;
  bool faceRequested = false;
  double faceX = 0.0, faceZ = 0.0;
  int steps = 0;
  bool movePending = false;
  uint32_t lastMoveSeq = 0;
  uint32_t lastSentSeq = 0;
  uint32_t lastStopFor = 0;
  bool stopSent = false;
};

}  // namespace vantrel_app
