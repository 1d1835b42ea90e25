// Siege structures as navigation obstacles: closed gates and standing walls
// block walking, open or destroyed gates are passages, and a closed big gate
// has a defend area behind it. The lists are rebuilt only when the frame's
// siege key (structures, their states and positions, the region cell) changes.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/world/siege_footprints.h"
#include "app/world/world_scene.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

constexpr float kRegionUnits = 1920.0f;
constexpr float kShapeBelow = -20.0f;
constexpr float kShapeAbove = 40.0f;

// The half-width of a structure's band: its widest outline point less one.
float bandHalfWidth(const std::vector<std::pair<float, float>>& outline) {
  float widest = 0.0f;
  for (const auto& p : outline) widest = std::max(widest, std::fabs(p.first));
  return std::max(widest - 1.0f, 0.0f);
}

std::vector<std::pair<float, float>> band(float halfWidth, float from, float to) {
  return {{-halfWidth, from}, {halfWidth, from}, {halfWidth, to}, {-halfWidth, to}};
}

}  // namespace

void WorldScene::allyContext(AllyContext& out) const {
  out.party.clear();
  for (const auto& member : gameState.party.members) out.party.push_back(member.entityId);
  out.ownGuildId = gameState.guild.hasGuild ? gameState.guild.guildId : 0;
  out.guilds = gameState.guildUnion.guilds;
}

void WorldScene::syncSiegeBlockers() {
  // One pass builds the key and keeps the structures; the shapes are made
  // only when the key differs from the last rebuild's.
  struct Structure {
    const RemoteEntities::Info* entity;
    bool blocker;
    int kind;
    bool alive;
    double yaw;
    std::vector<std::pair<float, float>> outline;
  };
  std::vector<Structure> structures;
  std::string key;
  const std::vector<SiegeStructure>& table = siegeTable ? *siegeTable : siegeStructureTable();

  remoteEntities.forEach([&](const RemoteEntities::Info& e) {
    if (!e.present || e.kind != "mob") return;
    const HudRecord* record = hudBridge.tables.byRefId(e.refId);
    if (record == nullptr) record = hudBridge.tables.byCode(e.codeName);
    if (record == nullptr || record->typeIds[0] != 1 || record->typeIds[1] != 2 || record->typeIds[2] != 5)
      return;
    const int k = record->typeIds[3];
    const int s = e.structState;
    const bool alive = !e.dead && e.hp != 0.0;
    const bool blocker = alive && (s & 1) == 0 && (k == 6 || (k == 3 && (s & 2) == 0));
    const bool passage = k == 3 && (!alive || (s & 3) != 0);
    if (!blocker && !passage) return;
    std::vector<std::pair<float, float>> outline = siegeStructureOutline(e.codeName, table);
    if (outline.size() < 3) return;

    // Rounded to tenths of a unit and thousandths of a radian, so that jitter
    // below that keeps the key.
    const double yaw = std::remainder(e.heading - std::numbers::pi, 2.0 * std::numbers::pi);
    char piece[96];
    std::snprintf(piece, sizeof(piece), "%c%" PRId64 ":%ld:%ld:%ld:", blocker ? 'B' : 'P', e.id,
                  vantrel::saturatingCast<long>(std::round(e.x * 10.0)),
                  vantrel::saturatingCast<long>(std::round(e.z * 10.0)),
                  vantrel::saturatingCast<long>(std::round(yaw * 1000.0)));
    key += piece;
    key += e.codeName;
    key += '|';
    structures.push_back(Structure{&e, blocker, k, alive, yaw, std::move(outline)});
  });

  AllyContext allies;
  allyContext(allies);
  ownSideAllied = allies.ownGuildId > 0 && std::find(allies.guilds.begin(), allies.guilds.end(),
                                                     allies.ownGuildId) != allies.guilds.end();

  key += std::to_string(lastRegionX) + "," + std::to_string(lastRegionZ);
  if (key == lastSiegeKey) return;
  lastSiegeKey = std::move(key);

  std::vector<vantrel::world::ObjectShape> blockers;
  std::vector<vantrel::world::ObjectShape> passages;
  std::vector<vantrel::world::ObjectShape> defends;
  std::vector<SiegeDefendPoint> points;
  for (Structure& structure : structures) {
    const RemoteEntities::Info& e = *structure.entity;
    vantrel::world::ObjectShape shape;
    shape.regionX = static_cast<int>(e.regionId & 0xFF);
    shape.regionZ = static_cast<int>((e.regionId >> 8) & 0xFF);
    shape.x = static_cast<float>(e.x);
    shape.y = static_cast<float>(e.y);
    shape.z = static_cast<float>(e.z);
    shape.yaw = static_cast<float>(structure.yaw);
    shape.minY = kShapeBelow;
    shape.maxY = kShapeAbove;
    const float halfWidth = bandHalfWidth(structure.outline);
    if (!structure.blocker) {
      shape.name = "siege-passage";
      shape.outline = band(halfWidth, -80.0f, 80.0f);
      passages.push_back(std::move(shape));
      continue;
    }
    const double worldX = shape.regionX * static_cast<double>(kRegionUnits) + e.x;
    const double worldZ = shape.regionZ * static_cast<double>(kRegionUnits) + e.z;
    SiegeGateBand zone;
    if (siegeGateBand(e.codeName, structure.kind, e.structState, structure.alive ? 1 : 0, worldX, worldZ,
                      zone, table)) {
      vantrel::world::ObjectShape defend = shape;
      defend.name = "siege-defend";
      defend.outline = band(zone.halfWidth, zone.nearOffset, zone.farOffset);
      defends.push_back(std::move(defend));
      points.push_back(
          SiegeDefendPoint{e.x, e.z, std::sin(-structure.yaw), std::cos(-structure.yaw), zone.direction});
    }
    shape.name = "siege-struct";
    shape.outline = std::move(structure.outline);
    blockers.push_back(std::move(shape));
  }
  siegeDefendPoints = std::move(points);
  siegeBlockers = vantrel::world::MapProject::buildNavShapes(blockers, lastRegionX, lastRegionZ);
  siegePassages = vantrel::world::MapProject::buildNavShapes(passages, lastRegionX, lastRegionZ);
  siegeDefendAreas = vantrel::world::MapProject::buildNavShapes(defends, lastRegionX, lastRegionZ);
  ++siegeRebuilds;
}

}  // namespace vantrel_app
