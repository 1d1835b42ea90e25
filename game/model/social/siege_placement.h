// The pending placement of a fortress item and the prepared build sites a
// manual battle camp or barricade is put on: the sites read from the fortress
// view's structures, the sites in reach of the player, the fortress of a
// region and the text key of a fortress result code.
//
// FIXME: fortressMessageKey knows only the two code ranges so far; its full
// code table comes with the fortress models.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

namespace vantrel::game {

// The fortress item waiting for the ground tap (held as GameState::pendingPlacement).
struct SiegePlacement {
  int32_t slot = -1;     // inventory slot of the item; -1 when nothing is pending
  std::string itemCode;  // the item's code name when the placement began
  double range = 0;      // world units; 0 or less: no limit
  bool promptShown = false;
  std::string manualKind;  // set while a manual build-site choice is wanted
  double requestedAt = 0;  // ms of the UI clock

  void clear() { *this = SiegePlacement{}; }
};

// One build site of the fortress view's structures.
struct PlacementSite {
  int32_t fortressId = 0;
  int32_t refEventStructId = 0;
  int32_t kind = 0;  // the structure's type id 4: 5 battle camp, 6 barricade
  int32_t level = 0;
  bool built = true;
  double hp = 0;
  std::string codeName;
  bool hasPosition = false;
  double x = 0, y = 0, z = 0;  // world units
};

struct PlacementCandidate {
  int32_t fortressId = 0;
  int32_t refEventStructId = 0;
  std::string codeName;
  double distance = 0;  // horizontal, world units
};

// The sites of a "structures" array: every object element, numbers read with
// saturation (missing ones as 0), "built" true unless it is the boolean false,
// and the position from "zone" (regionId low byte × 1920 + x, y, high byte ×
// 1920 + z) when "zone" is an object. Anything but an array gives none.
std::vector<PlacementSite> readPlacementSites(const net::Json& structures);

// 5 for "ITEM_FORT_MANUAL_BATTLECAMP", 6 for "ITEM_FORT_MANUAL_BARRICADE", else 0.
int32_t manualPlacementKind(const std::string& itemCode);

// The sites of the fortress a manual item can be put on: built battle camps of
// level 0, or barricades not built or without hit points; with a range above 0
// only those within range − 5; nearest first, ties by refEventStructId.
std::vector<PlacementCandidate> manualPlacementSites(const std::string& itemCode, double range,
                                                     int32_t fortressId, double playerX, double playerZ,
                                                     const std::vector<PlacementSite>& sites);

// The fortress of a region id (low byte x, high byte y); 0 when none.
int32_t fortressAtRegion(int32_t regionId);

// The text key of a fortress result code; null when it has none.
const char* fortressMessageKey(uint32_t code);

}  // namespace vantrel::game
