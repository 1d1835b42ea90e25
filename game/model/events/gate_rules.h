// The pure rules behind the teleport gates: the destinations a gate point
// offers (fees, level windows, the thief den's way back to the resurrection
// point, the pharaoh tomb's job entrances), the gates of the area the player
// stands in with their trigger sizes, which gate the player has just walked
// into, the ranges for walking up to a gate keeper, and the job cave gate's
// status message.
//
// They read the teleport gate data of game/travel/ as it is loaded. The names
// the rules use map onto its fields here and nowhere else:
//   point name          = TeleportPoint::id
//   point display name  = TeleportPoint::gpText1 (gpText2 is the board detail)
//   point keeper name   = TeleportPoint::gateCode (the code of its GateObject)
//   link fee and levels = TeleportLink::cost, levelMin, levelMax
//   gate keeper (spawn) = GateObject: name = code, NPC code = name,
//                         far radius = extraA, near radius = extent
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/travel/teleport_gates.h"

namespace vantrel::game {

// A gate keeper placement of the gate data.
using GateSpawn = GateObject;

inline const std::string& pointName(const TeleportPoint& p) { return p.id; }
inline const std::string& pointDisplayName(const TeleportPoint& p) { return p.gpText1; }
inline const std::string& pointSpawnName(const TeleportPoint& p) { return p.gateCode; }
inline const std::string& spawnName(const GateSpawn& s) { return s.code; }
inline const std::string& spawnNpcCode(const GateSpawn& s) { return s.name; }
inline double spawnFarRadius(const GateSpawn& s) { return s.extraA; }
inline double spawnNearRadius(const GateSpawn& s) { return s.extent; }

// Town gates (return points) and the thief den gate, by gate code.
bool isTownGateCode(const std::string& code);
bool isThiefDenGateCode(const std::string& code);

// The server's rules for the pharaoh tomb entrances.
struct PharaohTombRules {
  bool received = false;  // a rules message arrived
  bool enabled = true;
  int32_t minLevel = 80;
  bool jobSuitRequired = true;
};

struct GateDestination {
  const TeleportPoint* gate = nullptr;  // null for the resurrection point entry
  std::string sourceName;               // the point the list is offered at
  std::string sourceCode;
  std::string label;
  int32_t fee = 0;
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  bool toResurrectPoint = false;
  bool plainLabel = false;  // the row shows the label alone, without the fee text
};

using GateLabelFn = std::function<std::string(const TeleportPoint&)>;
using GateAcceptFn = std::function<bool(const TeleportPoint&)>;

std::vector<GateDestination> gateDestinations(const TeleportGates& gates, const TeleportPoint& point,
                                              const GateLabelFn& labelOf = {}, const GateAcceptFn& accept = {});
// At a pharaoh tomb gate: keeps the temple gates the job may take (in order),
// drops every other destination; elsewhere the list is left alone.
void filterPharaohTombDestinations(std::vector<GateDestination>& destinations, const TeleportPoint& point,
                                   int job);
void filterPharaohTombDestinations(std::vector<GateDestination>& destinations, const TeleportPoint& point,
                                   int job, const PharaohTombRules& rules);
bool isPharaohTombGate(const TeleportPoint& point);
std::string pharaohEntranceErrorKey(int job);
bool isOutsideLevelRange(int level, int minLevel, int maxLevel);
// The first "%s" of the template replaced by the text, then the first "%d" by
// the amount with thousands separators (a negative amount as 0). Textual
// replacement only: the template is never used as a printf format.
std::string fillGateMessage(const std::string& templ, const std::string& text, int64_t amount);
bool isTownGate(const TeleportPoint& point);
int isCaveRegion(int32_t regionId);

// One usable gate of the area: a gate keeper or a free-standing gate point.
struct GateTarget {
  const TeleportPoint* gate = nullptr;
  std::string label;
  double x = 0, y = 0, z = 0;  // world position
  bool hasHeight = true;
  bool isPortal = false;
  bool isNpcGate = false;
  GateSpawn spawn;  // default for targets without a keeper
};

struct DungeonPortal {
  const char* code;
  int32_t regionId;
  double x, y, z;  // region-local
  double radius;
  const char* effect;
};

inline constexpr const char* kPortalEffectA = "system/system_dungeonpotal.efp";
inline constexpr const char* kPortalEffectB = "system/system_dungeonpotal_02.efp";

// (region id, local x, local z) -> world (x, z).
using GateToWorldFn = std::function<void(int32_t region, double localX, double localZ, double& worldX, double& worldZ)>;

// areaRegion: the current cave region id, or 0 on the open field.
std::vector<GateTarget> gateTargets(const TeleportGates& gates, int32_t areaRegion, const GateToWorldFn& toWorld);
const DungeonPortal* findDungeonPortal(const std::string& code);
struct PortalReach {
  double reach = 0;
  double rise = 0;
};
std::optional<PortalReach> dungeonPortalReach(const std::string& code);
double triggerRadius(const GateTarget& target);
bool isWalkInTarget(const GateTarget& target);

struct GatePlayer {
  double x = 0, y = 0, z = 0;
  bool hasHeight = false;
};

const GateTarget* nearestTargetInReach(const GatePlayer& player, const std::vector<GateTarget>& targets,
                                       const std::string& rememberedName);

// Walk-in detection: reports a gate once when the player walks into it, and
// stays quiet after a reset or a jump until the player has moved off.
struct GateEntryTracker {
  std::string name;
  bool blocked = true;
  bool blockStartSet = false;
  double blockStartX = 0, blockStartZ = 0;
  bool hasLast = false;
  double lastX = 0, lastZ = 0;

  // player null: no position known; targets null: no target list.
  const GateTarget* step(const GatePlayer* player, bool pause, bool block, const std::vector<GateTarget>* targets);
  void reset();

 private:
  void blockHere();
};

struct InteractionRanges {
  double nearRange = 40;
  double farRange = 120;
  bool isStoreGate = false;
};
// spawn null: a target without a keeper.
InteractionRanges interactionRanges(const GateSpawn* spawn);
double interactionKeepRange(const GateSpawn* spawn);

struct GroundPoint {
  double x = 0, z = 0;
};
// Where to walk to come within reach of a target; none when already there.
std::optional<GroundPoint> approachPoint(double fromX, double fromZ, double targetX, double targetZ, double reach,
                                         double standOff);

// The job cave gate's balance, from JobCaveStatus.
struct JobCaveStatus {
  int32_t channel = 0;
  int32_t thiefCount = 0;
  int32_t merchantCount = 0;
  int32_t traders = 0;
  int32_t hunters = 0;
  int32_t thieves = 0;
  int32_t partySide = 0;  // 0 none, 1 thief side, 2 merchant side
  int32_t margin = 5;
  int32_t partyMargin = 8;
  bool rentOpen = true;
};
// False (out unchanged) when the message is not an object or a count is
// missing, negative or not a number.
bool readJobCaveStatus(const net::Json& message, JobCaveStatus& out);

}  // namespace vantrel::game
