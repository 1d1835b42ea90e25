// The teleport gate flow: knows the gates of the region the character stands
// in, notices when the character walks into one, walks up to a gate or gate
// keeper the player tapped, and then shows the teleport board, asks a yes/no
// question, opens the keeper's talk window or teleports at once. It also lets
// a town gate become the return point and serves the job cave entrance.
//
// The flow never touches the UI, the game state or the character itself:
// everything comes through the hooks of `Env`, any of which may be empty.
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/flows/tap_shape.h"
#include "core/json.h"
#include "game/intents/intent.h"
#include "game/model/events/gate_rules.h"
#include "game/travel/teleport_gates.h"

namespace vantrel_app {

struct GateBoardRow {
  std::string name;
  std::string costText;
  bool flag = false;
  std::string detail;
  std::string code;
};

struct GateBoardRequest {
  std::string title;
  std::vector<GateBoardRow> rows;
  bool canDesignate = false;
  std::function<void(int rowIndex)> choose;
  std::function<void()> designate;
};

struct JobCaveGateOpen {
  vantrel::game::JobCaveStatus status;
  int currentJob = 0;
  std::array<int, 4> jobLevels{1, 1, 1, 1};  // index 0 always 1, 1..3 the job kinds' levels
  std::function<void(int side, int rentJob)> enter;
};

class GateFlow {
 public:
  using TeleportPoint = vantrel::game::TeleportPoint;

  struct Env {
    const vantrel::game::TeleportGates* gates = nullptr;
    std::function<void(int region, double x, double z, double& wx, double& wz)> localToWorld;
    std::function<int()> currentRegion;
    std::function<std::string(const TeleportPoint&)> pointName;
    std::function<bool(const TeleportPoint&)> pointAllowed;
    std::function<std::string(const std::string& key)> text;
    std::function<void(const std::string&)> notice;
    std::function<void(const std::string& question, std::function<void(bool)> answer)> ask;
    std::function<void(const GateBoardRequest&)> openGateBoard;
    std::function<void(const std::string& pointId, const std::string& npcCode)> talkToGateNpc;
    std::function<bool()> talkWindowOpen;
    std::function<bool()> teleportInProgress;
    std::function<bool()> isDead;
    std::function<int()> characterLevel;
    std::function<bool()> movingQuestBlocks;
    std::function<void(const vantrel::game::Intent&)> submit;
    std::function<bool(double x, double z)> walkTo;
    std::function<unsigned()> commandSerial;
    std::function<void(double& x, double& y, double& z)> position;
    std::function<void(double& x, double& z)> predictedPosition;
    std::function<float(float x, float z)> groundHeight;
    std::function<double()> now;
    std::function<bool()> desktopUi;
    std::function<int()> currentJob;
    std::function<vantrel::game::PharaohTombRules()> tombRules;
    std::function<std::string(const std::string& key)> uiText;
    std::function<void(const JobCaveGateOpen&)> openJobCaveGate;
    std::function<int(int jobKind)> jobLevel;
  };

  static constexpr double kApproachSeconds = 20.0;

  void bind(const Env& env) { env_ = env; }
  void update();
  void reset();
  void addTapShapes(std::vector<TapShape>& out) const;
  bool tapTarget(int index);
  std::vector<std::string> destinationLabels(const TeleportPoint& point);
  void chooseDestination(const TeleportPoint& point, int index);
  void designateReturnPoint(const TeleportPoint& point);
  void offerDestinations(const TeleportPoint& point);
  // The parsed body of a JobCaveStatus message, or null when it did not parse.
  void onJobCaveStatus(const vantrel::net::Json* json);

  // Read-only views for the world flows and tests.
  const std::vector<vantrel::game::GateTarget>& gateTargets() const { return targets_; }
  bool approaching() const { return approach_.approaching; }
  int lastRegion() const { return lastRegion_; }

 private:
  using GateDestination = vantrel::game::GateDestination;
  using GateTarget = vantrel::game::GateTarget;

  struct Approach {
    bool approaching = false;
    int targetIndex = -1;
    unsigned approachSerial = 0;
    double deadline = 0.0;
  };

  void rebuild();
  std::vector<GateDestination> destinations(const TeleportPoint& point);
  // The talk window's list: named by the data alone, so that label i and
  // choice i are the same destination.
  std::vector<GateDestination> menuDestinations(const TeleportPoint& point);
  void applyTombEntrances(const TeleportPoint& point, std::vector<GateDestination>& list);
  void enterGate(const GateTarget& target);
  void openConversation(const GateTarget& target);
  void continueAtGate(const GateTarget& target);
  void approachNpc(const GateTarget& target);
  void showConfirm(const GateTarget* target, const TeleportPoint& point, const std::vector<GateDestination>& list);
  void teleportTo(const GateDestination& d, int rentJob);
  void enterJobCave(const std::string& caveCode, int side, int rentJob);
  // Runs a destination kept by a closure: its point is looked up again by id,
  // since the gate data may have been reloaded since the closure was made.
  void teleportLater(GateDestination d, const std::string& pointId, int rentJob);
  void clearApproach() { approach_ = Approach{}; }
  double nowSeconds() const { return env_.now ? env_.now() : 0.0; }
  int job() const { return env_.currentJob ? env_.currentJob() : 0; }
  std::string tombNoticeKey() const;

  Env env_;
  std::vector<GateTarget> targets_;
  vantrel::game::GateEntryTracker trigger_;
  int lastRegion_ = -1;
  bool built_ = false;
  size_t gateCount_ = 0;
  Approach approach_;
  // The job cave request; nothing arms it yet, so it is only ever cleared.
  bool pending_ = false;
  double pendingDeadline_ = 0.0;
  std::string caveCode_;
  std::function<void()> fallback_;
};

}  // namespace vantrel_app
