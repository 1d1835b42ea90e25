// The game session's world feed: the entity table's views become snapshots,
// and the server's world messages become the transform and combat batches
// that the world scene takes every frame.
#include "app/session/world_feed.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "app/session/game_session.h"
#include "app/session/session_codes.h"
#include "core/json.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/text.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
constexpr size_t kParseFailureHead = 160;
constexpr uint16_t kAllFields = 0xFFFF;

namespace code = session_code;
using vantrel::net::Json;

double numberAt(const Json& o, size_t index, double fallback) {
  return index < o.arrayValue.size() && o.arrayValue[index].isNumber() ? o.arrayValue[index].asDouble()
                                                                       : fallback;
}

std::vector<vantrel::net::proto::EquipmentEntry> toEquipment(
    const std::vector<vantrel::game::EquipmentEntry>& list) {
  std::vector<vantrel::net::proto::EquipmentEntry> out;
  out.reserve(list.size());
  for (const auto& item : list) out.push_back({double(item.slot), item.codeName, double(item.optLevel)});
  return out;
}

bool keptOutsideTheWorld(const CombatEvt& e) {
  return e.typeText == "drop" || e.typeText == "loot-removed" || e.typeText == "loot-owner-released";
}

}  // namespace

bool GameSession::feedWorldMessage(uint16_t opcode, const std::string& text, double receivedAt) {
  switch (opcode) {
    case code::WorldSnapshot:
      if (!inWorld) return false;
      if (!worldSnapshotNoted) {
        worldSnapshotNoted = true;
        logPrint(kLogInfo, kTag, "WorldSnapshot ignored: the server (minor %d) is older than the spawn model",
                 serverProtocolMinor);
      }
      return true;
    case code::PlayerTransformSnapshot: {
      if (!inWorld) return false;
      std::optional<Json> parsed = Json::parse(text);
      if (!parsed || parsed->type != Json::Type::Object) return true;
      const Json* transforms = parsed->find("transforms");
      if (transforms == nullptr || transforms->type != Json::Type::Array) return true;
      TransformBatch batch;
      if (const Json* tick = parsed->find("serverTick"); tick != nullptr && tick->isNumber())
        batch.serverTick = tick->asDouble();
      batch.receivedAt = receivedAt;
      for (const Json& element : transforms->arrayValue) {
        if (element.type != Json::Type::Array || element.arrayValue.size() < 7) continue;
        TransformEntry entry;
        for (size_t i = 0; i < 8; ++i) entry.values[i] = numberAt(element, i, 0);
        if (element.arrayValue.size() > 8) {
          const Json& extra = element.arrayValue[8];
          if (extra.type == Json::Type::Array && extra.arrayValue.size() >= 3) {
            entry.hasExtra = true;
            for (size_t i = 0; i < 6; ++i) entry.extra[i] = numberAt(extra, i, NAN);
          }
        }
        batch.entries.push_back(entry);
      }
      transformBatches.push_back(std::move(batch));
      return true;
    }
    case code::CombatEvents:
      if (!inWorld && !helloSeen) return false;
      onCombatEvents(text, receivedAt);
      return true;
    case code::TeleportAccepted:
      onTeleportAccepted(text, receivedAt);
      return true;
    default:
      return false;
  }
}

void GameSession::onCombatEvents(const std::string& text, double receivedAt) {
  CombatBatch batch;
  if (!vantrel::game::parseCombatBatch(text, batch)) {
    logPrint(kLogInfo, kTag, "CombatEvents parse failed (%zu bytes)", text.size());
    ++parseFailureCount;
    if (parseFailures.size() < kMaxParseFailures)
      parseFailures.push_back("bytes=" + std::to_string(text.size()) +
                              " head=" + text.substr(0, kParseFailureHead));
    return;
  }
  if (!inWorld) {
    // Between the hello and the world entry only loot events matter.
    std::erase_if(batch.events, [](const CombatEvt& e) { return !keptOutsideTheWorld(e); });
    if (batch.events.empty()) return;
  }
  batch.receivedAt = receivedAt;
  batch.serial = ++batchSerial;
  batch.serverHellos = serverHellos;
  entities.clock.addSample(batch.serverTick, receivedAt);
  vantrel::net::RealtimeClient* c = liveClient();
  for (const CombatEvt& e : batch.events) {
    if (spawnModel) {
      if (e.typeText == "move-speed") {
        entities.setMoveSpeed(e.entityId, e.walkSpeed, e.runSpeed);
      } else if (e.typeText == "respawned" || e.typeText == "resurrected") {
        entities.setHp(e.entityId, e.hp);
      } else if (e.typeText == "equipment-changed") {
        std::optional<std::vector<vantrel::net::proto::EquipmentEntry>> avatar;
        if (e.hasAvatarEquipment) avatar = toEquipment(e.avatarEquipment);
        entities.setEquipment(e.entityId, toEquipment(e.equipment), std::move(avatar));
      }
    }
    if (e.typeText == "attack-rejected" && c != nullptr) c->resetCombatDedupe();
  }
  combatBatches.push_back(std::move(batch));
}

void GameSession::onTeleportAccepted(const std::string& text, double receivedAt) {
  viewSynced = false;
  std::optional<Json> parsed = Json::parse(text);
  if (!parsed || parsed->type != Json::Type::Object) return;
  if (const Json* lock = parsed->find("channelSwitchLock");
      lock != nullptr && lock->type == Json::Type::String)
    worldEntered.channelSwitchLock = lock->stringValue;
  double region = NAN, x = NAN, y = NAN, z = NAN;
  if (const Json* destination = parsed->find("destination");
      destination != nullptr && destination->type == Json::Type::Object) {
    region = Json::numberOr(destination->find("regionId"), NAN);
    x = Json::numberOr(destination->find("x"), NAN);
    y = Json::numberOr(destination->find("y"), NAN);
    z = Json::numberOr(destination->find("z"), NAN);
  }
  if (std::isfinite(region)) region = static_cast<double>(vantrel::saturatingCast<int64_t>(region) & 0xFFFF);
  entities.onTeleportAccepted(region, x, y, z);
  queueSpawnModelEvents(receivedAt);
}

void GameSession::queueSpawnModelEvents(double receivedAt) {
  std::vector<vantrel::game::WorldObjectEvent> objectEvents = entities.takeObjectEvents();
  if (objectEvents.empty() || (!inWorld && !helloSeen)) return;
  std::string text;
  vantrel::net::JsonWriter w(text);
  w.beginObject().key("serverTick").number(objectEvents.back().serverTick).key("events").beginArray();
  for (const auto& event : objectEvents) w.raw(vantrel::game::worldObjectEventJson(event));
  w.endArray().endObject();
  CombatBatch batch;
  if (!vantrel::game::parseCombatBatch(text, batch)) {
    logPrint(kLogInfo, kTag, "spawn model object events not parsed (%zu)", objectEvents.size());
    return;
  }
  batch.receivedAt = receivedAt;
  batch.serial = ++batchSerial;
  batch.serverHellos = serverHellos;
  combatBatches.push_back(std::move(batch));
}

void GameSession::snapshotStep() {
  const double now = steadyNowSeconds();
  std::optional<vantrel::game::EntityView> view = entities.emitView(now, entityMessagesSeen);
  entityMessagesSeen = false;
  if (!view) return;
  SnapshotMsg msg;
  msg.tick = view->tick;
  msg.receivedAt = now;
  msg.actors = std::move(view->snapshots);
  msg.masks = std::move(view->changes);
  msg.hasActors = true;
  msg.full = view->reset || carriedReset;
  carriedReset = false;
  msg.removals = std::move(carriedRemovals);
  carriedRemovals.clear();
  msg.removals.insert(msg.removals.end(), view->removals.begin(), view->removals.end());
  msg.viewSyncCount = view->viewSyncCount;
  msg.keyframe = view->keyframe;
  msg.serial = ++batchSerial;
  latestSnapshotTick = std::max(latestSnapshotTick, msg.tick);
  viewSyncTotal += static_cast<uint32_t>(std::max(msg.viewSyncCount, 0));
  if (msg.viewSyncCount != 0) viewSynced = true;
  snapshots.push_back(std::move(msg));
}

void GameSession::carryRemovals(const std::vector<SnapshotMsg>& dropped) {
  for (const SnapshotMsg& s : dropped) {
    if (s.full) {
      carriedRemovals.clear();
      carriedReset = true;
    }
    carriedRemovals.insert(carriedRemovals.end(), s.removals.begin(), s.removals.end());
  }
}

void GameSession::clearFeedAtHandoff() {
  snapshots.clear();
  transformBatches.clear();
  combatBatches.clear();
}

std::vector<SnapshotMsg> GameSession::takeSnapshots() {
  return std::exchange(snapshots, {});
}

std::vector<TransformBatch> GameSession::takeTransformBatches() {
  return std::exchange(transformBatches, {});
}

std::vector<CombatBatch> GameSession::takeCombatBatches() {
  return std::exchange(combatBatches, {});
}

std::vector<std::string> GameSession::takeParseFailures() {
  return std::exchange(parseFailures, {});
}

std::vector<SnapshotMsg> GameSession::takeMergedSnapshots() {
  std::vector<SnapshotMsg> taken = std::exchange(snapshots, {});
  std::map<int64_t, uint16_t> merged;
  uint16_t ownMask = 0;
  bool anyActors = false;
  for (const SnapshotMsg& s : taken) {
    if (!s.hasActors) continue;
    anyActors = true;
    if (s.full) merged.clear();
    for (const EntityRemoval& removal : s.removals) merged.erase(removal.entityId);
    for (size_t i = 1; i < s.actors.size(); ++i) {
      const int64_t id = vantrel::saturatingCast<int64_t>(s.actors[i].entityId);
      merged[id] |= i < s.masks.size() ? s.masks[i] : kAllFields;
    }
    if (!s.actors.empty()) ownMask |= s.masks.empty() ? kAllFields : s.masks[0];
  }
  if (anyActors) {
    carryRemovals(taken);
    entities.remark(merged, ownMask);
  }
  return taken;
}

}  // namespace vantrel_app
