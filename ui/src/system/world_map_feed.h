// The process-wide feed between the world map windows and the game: the
// markers the map shows (with a change counter the windows compare), the pick
// request a window answers when the player clicks a point, and the hooks the
// world scene installs for walking, world files and party positions. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::ui {

struct WorldMapMarker {
  double x = 0.0;  // map units: region index plus the fraction inside it
  double z = 0.0;
  int32_t kind = 0;
  std::string label;
};

// A pending point pick: the map window calls `hook` with the clicked map point.
struct WorldMapPick {
  int32_t mode = 0;  // 0 none; 2 a point for a game-master command
  bool armed = false;
  std::function<bool(double mx, double mz)> hook;
};

struct WorldMapFeed {
  std::vector<WorldMapMarker> markers;
  uint32_t changeCounter = 0;
  WorldMapPick pick;

  std::function<void(bool open)> mapShown;
  std::function<bool(double mx, double mz)> mapWalkTo;
  std::function<bool(int dungeonId, double x, double y, double z)> mapWalkToRegion;
  std::function<bool(const std::string& name, int dungeonId)> worldFileReady;
  std::function<void(int dungeonId, std::vector<std::pair<double, double>>& out)> partyMarkers;

  // Empties the marker list and bumps the change counter.
  void clearMarkers() {
    markers.clear();
    ++changeCounter;
  }
};

WorldMapFeed& worldMapFeed();

}  // namespace vantrel::ui
