// The minimap part of the HUD record: the own position in map units, the area
// title with the channel badge, the dungeon floor and the markers, rebuilt at
// most five times a second.
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/actors/local_player.h"
#include "app/actors/remote_entities.h"
#include "app/session/game_session.h"
#include "app/world/feedback/hud_bridge.h"
#include "core/text.h"
#include "game/state/game_state.h"
#include "ui/src/hud/channel_feed.h"

namespace vantrel_app {

using vantrel::ui::HudData;
using vantrel::ui::HudMarker;

namespace {

constexpr double kRegionSize = 1920.0;
constexpr double kDungeonBase = 128.0;
constexpr double kMarkerRebuildSeconds = 0.2;
constexpr uint32_t kDungeonRegionBit = 0x8000;

// The floor of X / 1920 as a whole region count, saturated to 32 bits so
// that adding the region coordinate cannot overflow.
int64_t regionStep(double local) {
  return vantrel::saturatingCast<int32_t>(std::floor(local / kRegionSize));
}

}  // namespace

void HudBridge::fillMap(HudData& d, double now) {
  d.botState = bindings.botState ? bindings.botState() : 0;
  const LocalPlayer* own = bindings.ownPosition;
  if (own == nullptr || bindings.regionX == nullptr || bindings.regionZ == nullptr) return;

  const double x = own->x, z = own->z;
  const uint32_t dungeonId = own->caveId;
  const bool dungeon = dungeonId != 0;
  const double baseX = dungeon ? kDungeonBase : static_cast<double>(*bindings.regionX);
  const double baseZ = dungeon ? kDungeonBase : static_cast<double>(*bindings.regionZ);
  d.mapValid = true;
  d.inDungeon = dungeon;
  d.mapX = x / kRegionSize + baseX;
  d.mapZ = z / kRegionSize + baseZ;
  d.heading = static_cast<float>(own->heading);

  if (dungeon) {
    int floor = bindings.currentFloor ? bindings.currentFloor() : 0;
    if (floor < 0) floor = 0;
    d.dungeonFloorKey = floor + static_cast<int32_t>(dungeonId) * 8;
    if (bindings.dungeonMapPath)
      d.dungeonMapPath = bindings.dungeonMapPath(static_cast<int>(dungeonId), floor);
    const std::string* name = tables.regionName(dungeonId);
    regionName = name ? *name : std::string();
  } else {
    // The region actually under the character; composed unsigned, so a
    // position far outside the map names no known region.
    const int64_t stepX = regionStep(x), stepZ = regionStep(z);
    const int64_t rx = stepX + *bindings.regionX, rz = stepZ + *bindings.regionZ;
    std::string hooked;
    if (bindings.areaName)
      hooked = bindings.areaName(vantrel::saturatingCast<int>(static_cast<double>(rx)),
                                 vantrel::saturatingCast<int>(static_cast<double>(rz)),
                                 x - static_cast<double>(stepX) * kRegionSize,
                                 z - static_cast<double>(stepZ) * kRegionSize);
    if (!hooked.empty()) {
      regionName = std::move(hooked);
    } else {
      const uint32_t regionId = static_cast<uint32_t>(rx) | (static_cast<uint32_t>(rz) << 8);
      if (const std::string* name = tables.regionName(regionId)) regionName = *name;
    }
  }

  const int32_t channel = bindings.session ? bindings.session->channelId : 0;
  if (channel > 0 && vantrel::ui::channelFeed().channels.size() >= 2)
    d.channelLabel = "CH" + std::to_string(channel);
  if (d.channelLabel.empty())
    d.mapTitle = regionName;
  else if (regionName.empty())
    d.mapTitle = d.channelLabel;
  else
    d.mapTitle = regionName + " \xC2\xB7 " + d.channelLabel;

  if (bindings.entities != nullptr && now - markersBuiltAt >= kMarkerRebuildSeconds) {
    markersBuiltAt = now;
    markers.clear();
    const vantrel::game::GameState* gs = bindings.gameState;
    std::unordered_set<int64_t> partyIds;
    if (gs != nullptr)
      for (const auto& m : gs->party.members) partyIds.insert(m.entityId);

    std::unordered_set<std::string> markedNpcs;
    std::vector<std::pair<double, double>> questPoints;
    if (bindings.questGuide) {
      std::unordered_set<std::string> npcCodes;
      bindings.entities->forEach([&](const RemoteEntities::Info& e) {
        if (e.present && !e.dead && e.kind == "npc") npcCodes.insert(e.codeName);
      });
      bindings.questGuide(npcCodes, markedNpcs, questPoints);
    }

    const double ownId = ownEntityId();
    std::unordered_map<int64_t, std::pair<double, double>> seenMembers;
    bindings.entities->forEach([&](const RemoteEntities::Info& e) {
      if (!e.present) return;
      const bool partyPlayer = e.kind == "player" && partyIds.count(e.id) != 0;
      if (e.dead && !(partyPlayer && !dungeon)) return;
      HudMarker m;
      m.x = e.x / kRegionSize + baseX;
      m.z = e.z / kRegionSize + baseZ;
      if (e.kind == "npc") {
        m.kind = markedNpcs.count(e.codeName) ? 3 : 0;
      } else if (e.kind == "mob") {
        auto it = monsterRanks.find(e.id);
        const int64_t low =
            it == monsterRanks.end() ? 0 : (vantrel::saturatingCast<int64_t>(it->second) & 0xF);
        m.kind = (it != monsterRanks.end() && (low == 3 || low == 8)) ? 2 : 1;
      } else if (partyPlayer && !dungeon) {
        seenMembers[e.id] = {m.x, m.z};
        return;
      } else if (e.kind == "player") {
        if (static_cast<double>(e.id) == ownId) return;
        m.kind = 6;
      } else if (e.kind == "pet" || e.kind == "transport") {
        m.kind = 7;
      } else {
        return;
      }
      markers.push_back(std::move(m));
    });

    if (!dungeon && bindings.ownId != nullptr && gs != nullptr) {
      for (const auto& member : gs->party.members) {
        if (static_cast<double>(member.entityId) == ownId) continue;
        HudMarker m;
        auto seen = seenMembers.find(member.entityId);
        if (seen != seenMembers.end()) {
          m.x = seen->second.first;
          m.z = seen->second.second;
        } else {
          if (!member.hasPosition) continue;
          const uint32_t region = vantrel::saturatingCast<uint32_t>(member.regionId);
          if (region & kDungeonRegionBit) continue;
          m.x = static_cast<double>(region & 0xFF) + member.x / kRegionSize;
          m.z = static_cast<double>((region >> 8) & 0xFF) + member.z / kRegionSize;
        }
        m.label = member.name;
        if (member.hasChannel && member.channelId > 0)
          m.label += " (CH" + std::to_string(vantrel::saturatingCast<int64_t>(member.channelId)) + ")";
        m.kind = 4;
        markers.push_back(std::move(m));
      }
    }

    if (bindings.extraMapPoints) {
      std::vector<std::pair<double, double>> points;
      bindings.extraMapPoints(points);
      for (const auto& [px, pz] : points)
        markers.push_back({px / kRegionSize + baseX, pz / kRegionSize + baseZ, 1, {}});
    }
    if (!dungeon) {
      for (const auto& [px, pz] : questPoints)
        markers.push_back({px / kRegionSize + baseX, pz / kRegionSize + baseZ, 5, {}});
      double destX = 0, destZ = 0;
      if (bindings.destinationPoint && bindings.destinationPoint(destX, destZ))
        markers.push_back({destX, destZ, 8, {}});
    }
    markerRevision = vantrel::saturatingCast<int32_t>(static_cast<double>(markerRevision) + 1.0);
  }

  d.markers = markers;
  d.markerRevision = markerRevision;
}

}  // namespace vantrel_app
