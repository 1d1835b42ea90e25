// The game's teleport network as the data files describe it: points and links
// ("P"/"L" lines of bot_catalog.txt) and the gate objects, gate links, point
// columns, gate texts and visibility marks of teleport_gates.txt. The same
// object carries the pending teleport arrival that TeleportAccepted records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"

namespace vantrel::game {

struct TeleportPoint {
  std::string id;
  std::string code;
  int regionId = 0;
  double x = 0, y = 0, z = 0;
  double radius = 0;
  std::string gateCode;
  std::string gpText1, gpText2;
};

struct TeleportLink {
  std::string from;
  std::string to;
  int cost = 0;
  int levelMin = 0;  // 0: no lower limit
  int levelMax = 0;  // 0: no upper limit
};

struct GateObject {
  std::string code;
  std::string name;
  int regionId = 0;
  double x = 0, y = 0, z = 0;
  double extraA = 0;
  double extent = 0;
  std::string note;
  std::string label;
  std::string model;
  double modelArgA = 0, modelArgB = 0, modelArgC = 0;
  double modelScale = 1.0;
  bool visible = false;
};

class TeleportGates {
 public:
  // Tables.
  std::vector<TeleportPoint> points;
  std::unordered_map<std::string, size_t> pointIndex;
  std::vector<TeleportLink> links;
  std::vector<GateObject> gateObjects;
  std::unordered_map<std::string, std::string> gateTexts;

  // Arrival.
  bool readyPending = false;
  bool arrivalPending = false;
  int arrivalRegion = 0;
  TeleportPoint destination;
  // The character's gold after the teleport, every digit kept; hasGold is
  // false when the message gave none (or gave a text that is no amount).
  bool hasGold = false;
  uint64_t gold = 0;

  bool loadPointsFile(const std::filesystem::path& path);
  bool loadGatesFile(const std::filesystem::path& path);
  bool parsePoints(std::string_view text);
  bool parseGates(std::string_view text);

  // Takes the tables of a freshly parsed object (the loader thread's) and keeps
  // this object's arrival, so that a teleport accepted before the take-over
  // still gets its ready message.
  void takeOverTables(TeleportGates&& parsed);

  const TeleportPoint* find(const std::string& id) const;
  std::vector<const TeleportLink*> linksFrom(const TeleportPoint& point) const;

  void applyTeleportAccepted(const net::Json& msg);
  // TeleportReadyIntent once per accepted teleport; code 0 otherwise.
  Intent takeArrivalReady();
};

bool teleportLevelBlocked(int level, int levelMin, int levelMax);

// A numeric field: leading white space, the longest number prefix, 0 without
// one; '.' is the decimal point in every locale.
double parseNumberField(std::string_view field);

}  // namespace vantrel::game
