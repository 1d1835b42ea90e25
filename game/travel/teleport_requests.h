// The map-point teleport selection and the optional-destination choice that the
// server opens and closes, and the requests that answer them.
#pragma once

#include <string>
#include <vector>

#include "core/json.h"
#include "game/intents/intent.h"

namespace vantrel::game {

struct MapPointTeleportSelection {
  bool active = false;
  bool opened = false;  // taken (read and cleared) by the world flows each frame
  bool closed = false;
  std::string operationId;
  int slot = 0;

  void apply(const net::Json& msg);
  // MapPointTeleportIntent for a world-map point counted in regions; code 0
  // when no selection is open or the point lies outside the world.
  Intent intentFor(double mapX, double mapZ) const;
};

struct OptionalTeleportDestination {
  int id = 0;
  std::string zoneName;
  int regionId = 0;
  int worldId = 0;
  int mapPoint = 0;
  int levelMin = 0;
  int levelMax = 0;
};

struct OptionalTeleportState {
  bool active = false;
  bool opened = false;
  bool closed = false;
  std::string selectionOperationId;
  std::string expectedItemId;
  int inventorySlot = 0;
  std::vector<OptionalTeleportDestination> destinations;

  void apply(const net::Json& msg);
  Intent intentFor(const std::string& mode, int teleportId) const;
};

// Region id (column | row << 8) and local x, z of a world-map point; false
// when a number is not finite or the region is outside 0..255 x 0..127.
bool mapPointToRegion(double mapX, double mapZ, int& regionId, double& x, double& z);

namespace intents {
// TeleportIntent between two teleport points; rentJob is sent only for 2 or 3.
Intent teleport(const std::string& sourceId, const std::string& destinationId, int rentJob);
}  // namespace intents

}  // namespace vantrel::game
