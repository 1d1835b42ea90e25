#include "game/travel/teleport_requests.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "game/intents/messages.h"
#include "game/text/formatting.h"

namespace vantrel::game {

namespace {

constexpr double kRegionSize = 1920.0;
constexpr uint16_t kOptionalTeleportIntent = 0x00B3;

int numberAsInt(const net::Json* value) {
  if (!value || !value->isNumber()) return 0;
  if (value->type == net::Json::Type::Int) {
    return static_cast<int>(std::clamp<int64_t>(value->intValue, INT32_MIN, INT32_MAX));
  }
  return saturatingCast<int>(value->doubleValue);
}

bool isTrue(const net::Json* value) { return value && value->type == net::Json::Type::Bool && value->boolValue; }

}  // namespace

bool mapPointToRegion(double mapX, double mapZ, int& regionId, double& x, double& z) {
  if (!std::isfinite(mapX) || !std::isfinite(mapZ)) return false;
  const double rx = std::floor(mapX);
  const double rz = std::floor(mapZ);
  if (rx < 0 || rx > 255 || rz < 0 || rz > 127) return false;
  regionId = static_cast<int>(rx) + static_cast<int>(rz) * 256;
  x = std::clamp((mapX - rx) * kRegionSize, 0.01, 1919.99);
  z = std::clamp((mapZ - rz) * kRegionSize, 0.01, 1919.99);
  return true;
}

void MapPointTeleportSelection::apply(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return;
  if (isTrue(msg.find("active"))) {
    active = opened = true;
    closed = false;
    operationId = net::jsonString(msg.find("operationId"));
    slot = numberAsInt(msg.find("slot"));
    return;
  }
  if (active) closed = true;
  active = false;
}

Intent MapPointTeleportSelection::intentFor(double mapX, double mapZ) const {
  if (!active) return {};
  net::proto::MapPointTeleportIntent record;
  int regionId = 0;
  if (!mapPointToRegion(mapX, mapZ, regionId, record.x, record.z)) return {};
  record.operationId = operationId;
  record.slot = slot;
  record.regionId = regionId;
  return intents::makeIntent<intents::code::MapPointTeleportIntent>(record);
}

void OptionalTeleportState::apply(const net::Json& msg) {
  if (msg.type != net::Json::Type::Object) return;
  if (isTrue(msg.find("active"))) {
    active = opened = true;
    closed = false;
    selectionOperationId = net::jsonString(msg.find("selectionOperationId"));
    expectedItemId = net::jsonString(msg.find("expectedItemId"));
    inventorySlot = numberAsInt(msg.find("inventorySlot"));
    destinations.clear();
    const net::Json* list = msg.find("destinations");
    if (list && list->type == net::Json::Type::Array) {
      for (const net::Json& entry : list->arrayValue) {
        if (entry.type != net::Json::Type::Object) continue;
        OptionalTeleportDestination d;
        d.id = numberAsInt(entry.find("id"));
        d.zoneName = net::jsonString(entry.find("zoneName"));
        d.regionId = numberAsInt(entry.find("regionId"));
        d.worldId = numberAsInt(entry.find("worldId"));
        d.mapPoint = numberAsInt(entry.find("mapPoint"));
        d.levelMin = numberAsInt(entry.find("levelMin"));
        d.levelMax = numberAsInt(entry.find("levelMax"));
        destinations.push_back(std::move(d));
      }
    }
    return;
  }
  if (active) closed = true;
  active = false;
  destinations.clear();
}

Intent OptionalTeleportState::intentFor(const std::string& mode, int teleportId) const {
  if (!active) return {};
  net::Json body = net::Json::object();
  body.set("operationId", makeUuid());
  body.set("selectionOperationId", selectionOperationId);
  body.set("inventorySlot", inventorySlot);
  body.set("expectedItemId", expectedItemId);
  body.set("mode", mode);
  if (mode == "optional") body.set("teleportId", teleportId);
  return Intent{kOptionalTeleportIntent, body.dump()};
}

namespace intents {

Intent teleport(const std::string& sourceId, const std::string& destinationId, int rentJob) {
  net::proto::TeleportIntent record;
  record.operationId = makeUuid();
  record.sourceId = sourceId;
  record.destinationId = destinationId;
  if (rentJob == 2 || rentJob == 3) record.rentJob = rentJob;
  return makeIntent<code::TeleportIntent>(record);
}

}  // namespace intents

}  // namespace vantrel::game
