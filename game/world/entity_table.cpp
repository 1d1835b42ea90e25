#include "game/world/entity_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/json.h"
#include "core/net/message_codes.h"
#include "core/text.h"
#include "game/intents/snapshot_encode.h"

namespace vantrel::game {

namespace proto = net::proto;
using net::Json;

namespace {

// Entity ids arrive as JSON numbers; out-of-range values saturate.
int64_t idOf(double id) { return saturatingCast<int64_t>(id); }

bool isGait(const std::optional<std::string>& text) {
  return text && (*text == "walk" || *text == "run");
}

// The markers of an abbreviated snapshot never survive installation.
void dropMarkers(proto::ActorSnapshot& snapshot) {
  snapshot.slowOmitted.reset();
  snapshot.o.reset();
  snapshot.moveOmitted.reset();
}

double rateOr20(double rate) { return rate > 0 ? rate : 20; }
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// ---- group ----

bool EntityGroup::begin(double newGroupId, double newKind, double newCount) {
  const bool wasOpen = open;
  entities.clear();
  ids.clear();
  groupId = newGroupId;
  count = newCount;
  kind = newKind == 2 ? 2 : 1;
  if (newCount > 0 && newCount < 1000000) {
    const auto room = static_cast<size_t>(newCount);
    if (kind == 2) {
      ids.reserve(room);
    } else {
      entities.reserve(room);
    }
  }
  open = true;
  return !wasOpen;
}

std::optional<EntityGroup> EntityGroup::end(double endedId) {
  if (!open || endedId != groupId) return std::nullopt;
  EntityGroup handed = std::move(*this);
  handed.open = false;
  reset();
  return handed;
}

void EntityGroup::reset() {
  open = false;
  groupId = 0;
  kind = 1;
  count = 0;
  entities.clear();
  ids.clear();
}

// ---- small rules ----

double headingFrom(const std::optional<std::string>& actorType, double dx, double dz) {
  if (actorType && (*actorType == "mob" || *actorType == "npc")) return std::atan2(-dx, -dz);
  return std::atan2(dx, dz);
}

uint16_t appearanceChangeBits(std::string_view key) {
  if (key == "buffs" || key == "imbue" || key == "wall" || key == "helper") return change::buffs;
  if (key == "statuses") return change::statuses;
  if (key == "hitState") return change::hitState;
  if (key == "hidden") return change::hidden;
  if (key == "moveSpeed") return change::moveSpeed;
  if (key == "transform") return change::transform;
  if (key == "resting") return change::resting;
  if (key == "hwan") return change::hwan;
  if (key == "move" || key == "heading" || key == "movement" || key == "x" || key == "y" || key == "z" ||
      key == "regionId") {
    return change::movement;
  }
  if (key == "hp" || key == "maxHp") return change::vitals;
  return 0;
}

// ---- table ----

void EntityTable::writeLog(const std::string& line) {
  if (log) log(line);
}

void EntityTable::reportUnknown(int64_t id, const char* what) {
  if (reportedUnknown.size() >= kMaxReportedUnknown || reportedUnknown.count(id)) return;
  reportedUnknown.insert(id);
  writeLog(std::string("netUnknownEntity ") + what + " #" + std::to_string(id));
}

EntityEntry* EntityTable::find(int64_t id) {
  if (selfPresent && id == selfId) return &self;
  auto it = entities.find(id);
  return it == entities.end() ? nullptr : &it->second;
}

bool EntityTable::onServerMessage(uint16_t code, std::string_view payload, double now) {
  namespace op = net::opcode;
  const bool entityMessage = (code >= op::EntitySpawn && code <= op::EntityGroupData) ||
                             (code >= op::EntityMove && code <= op::EntityViewSynced);
  if (entityMessage && teleportPending) {
    teleportPending = false;
    ++teleportPendingCleared;
  }
  switch (code) {
    case op::EntitySpawn: {
      proto::EntitySpawn message;
      if (!proto::decode(payload, message)) return true;
      clock.addSample(message.serverTick, now);
      spawn(std::move(message.entity), now, message.serverTick);
      return true;
    }
    case op::EntityDespawn: {
      proto::EntityDespawn message;
      if (!proto::decode(payload, message)) return true;
      clock.addSample(message.serverTick, now);
      despawn(idOf(message.entityId), message.cause && *message.cause == "dead");
      return true;
    }
    case op::EntityGroupBegin: {
      proto::EntityGroupBegin message;
      if (!proto::decode(payload, message)) return true;
      clock.addSample(message.serverTick, now);
      if (!group.begin(message.groupId, message.kind, message.count)) writeLog("entity group left open, dropped");
      return true;
    }
    case op::EntityGroupData: {
      proto::EntityGroupData message;
      if (!proto::decode(payload, message)) return true;
      if (!group.open || message.groupId != group.groupId) {
        writeLog("entity group data outside its group");
        return true;
      }
      if (message.entities) {
        for (auto& snapshot : *message.entities) group.entities.push_back(std::move(snapshot));
      }
      if (message.ids) group.ids.insert(group.ids.end(), message.ids->begin(), message.ids->end());
      return true;
    }
    case op::EntityGroupEnd: {
      proto::EntityGroupEnd message;
      if (!proto::decode(payload, message)) return true;
      auto ended = group.end(message.groupId);
      if (!ended) return true;
      if (ended->kind == 2) {
        for (double id : ended->ids) despawn(idOf(id), false);
      } else {
        for (auto& snapshot : ended->entities) spawn(std::move(snapshot), now, clock.highestTick);
      }
      return true;
    }
    case op::EntityMove: {
      proto::EntityMove message;
      if (!proto::decode(payload, message)) return true;
      clock.addSample(message.move.tick, now);
      const int64_t id = idOf(message.entityId);
      EntityEntry* entry = find(id);
      if (!entry) {
        reportUnknown(id, "move");
      } else if (entry == &self || !isRedundantMove(*entry, message, std::floor(clock.estimate(now)))) {
        applyMove(*entry, message);
      }
      return true;
    }
    case op::EntityHeading: {
      proto::EntityHeading message;
      if (!proto::decode(payload, message)) return true;
      const int64_t id = idOf(message.entityId);
      if (EntityEntry* entry = find(id)) {
        entry->snapshot.heading = message.heading;
        entry->changes |= change::movement;
      } else {
        reportUnknown(id, "heading");
      }
      return true;
    }
    case op::EntityState: {
      proto::EntityState message;
      if (!proto::decode(payload, message)) return true;
      const int64_t id = idOf(message.entityId);
      if (EntityEntry* entry = find(id)) {
        applyState(*entry, message);
      } else {
        reportUnknown(id, "state");
      }
      return true;
    }
    case op::EntityVitals: {
      proto::EntityVitals message;
      if (!proto::decode(payload, message)) return true;
      const int64_t id = idOf(message.entityId);
      if (EntityEntry* entry = find(id)) {
        applyVitals(*entry, message);
        entry->vitalsAt = now;
      } else {
        reportUnknown(id, "vitals");
      }
      return true;
    }
    case op::EntityAppearance: {
      proto::EntityAppearance message;
      if (!proto::decode(payload, message)) return true;
      const int64_t id = idOf(message.entityId);
      if (EntityEntry* entry = find(id)) {
        if (!applyAppearance(*entry, message.fields)) writeLog("entity appearance not applied #" + std::to_string(id));
      } else if (auto object = worldObjects.find(id); object != worldObjects.end()) {
        EntityEntry scratch;
        scratch.snapshot = object->second;
        if (applyAppearance(scratch, message.fields)) {
          object->second = std::move(scratch.snapshot);
          if (object->second.actorType && *object->second.actorType == "eventzone") {
            objectEvents.push_back({WorldObjectEvent::eventZone, clock.highestTick, object->second, id});
          }
        }
      } else {
        reportUnknown(id, "appearance");
      }
      return true;
    }
    case op::EntityViewSynced: {
      proto::EntityViewSynced message;
      if (!proto::decode(payload, message)) return true;
      clock.addSample(message.serverTick, now);
      const std::set<int64_t> taken = std::exchange(stale, {});
      for (int64_t id : taken) {
        if (entities.erase(id)) {
          removals.push_back({id, false});
        } else if (worldObjects.count(id)) {
          despawn(id, false);
        }
      }
      ++viewSyncCount;
      return true;
    }
    default:
      return false;
  }
}

void EntityTable::spawn(proto::ActorSnapshot snapshot, double now, double serverTick) {
  const int64_t id = idOf(snapshot.entityId);
  if (id == selfId) return;  // the own character is never spawned
  dropMarkers(snapshot);
  if (snapshot.actorType && (*snapshot.actorType == "item" || *snapshot.actorType == "eventzone")) {
    stale.erase(id);
    const uint8_t kind = *snapshot.actorType == "item" ? WorldObjectEvent::drop : WorldObjectEvent::eventZone;
    objectEvents.push_back({kind, serverTick, snapshot, id});
    worldObjects[id] = std::move(snapshot);
    return;
  }
  EntityEntry entry;
  entry.receivedAt = now;
  if (isGait(snapshot.movement)) {
    entry.locomotion = *snapshot.movement;
  } else if (snapshot.move && isGait(snapshot.move->movement)) {
    entry.locomotion = *snapshot.move->movement;
  }
  if (snapshot.emote && snapshot.emote->elapsedMs > 0) entry.emoteElapsedMs = snapshot.emote->elapsedMs;
  if (snapshot.jobSuitChange && snapshot.jobSuitChange->elapsedMs > 0) {
    entry.jobSuitElapsedMs = snapshot.jobSuitChange->elapsedMs;
  }
  entry.snapshot = std::move(snapshot);
  stale.erase(id);
  entities[id] = std::move(entry);
}

bool EntityTable::despawn(int64_t id, bool dead) {
  stale.erase(id);
  if (auto object = worldObjects.find(id); object != worldObjects.end()) {
    if (object->second.actorType && *object->second.actorType == "item") {
      objectEvents.push_back({WorldObjectEvent::lootRemoved, clock.highestTick, {}, id});
    }
    worldObjects.erase(object);
    return true;
  }
  removals.push_back({id, dead});
  if (!entities.erase(id)) {
    reportUnknown(id, "despawn");
    return false;
  }
  return true;
}

bool EntityTable::isRedundantMove(const EntityEntry& entry, const proto::EntityMove& message, double tick) const {
  const proto::MoveRecord& move = message.move;
  if (!move.destination || (move.warp && *move.warp)) return false;
  if (message.regionId && *message.regionId != entry.snapshot.regionId) return false;
  double px = entry.snapshot.x;
  double pz = entry.snapshot.z;
  const auto& current = entry.snapshot.move;
  if (current && current->destination) {
    const double d = std::hypot(current->destination->x - current->fromX, current->destination->z - current->fromZ);
    const double speed = finiteOr(current->speed, 0);
    if (d > 1e-6 && d > speed * std::max(tick - current->tick, 0.0) / rateOr20(tickRate)) return false;
    px = current->destination->x;
    pz = current->destination->z;
  }
  const double dx = move.destination->x - px;
  const double dz = move.destination->z - pz;
  return dx * dx + dz * dz <= 25;
}

void EntityTable::applyMove(EntityEntry& entry, const proto::EntityMove& message) {
  proto::ActorSnapshot& s = entry.snapshot;
  s.move = message.move;
  s.x = message.move.fromX;
  s.y = message.move.fromY;
  s.z = message.move.fromZ;
  if (message.regionId) s.regionId = *message.regionId;
  if (const auto& destination = message.move.destination) {
    if (isGait(message.movement)) {
      s.movement = *message.movement;
    } else if (isGait(message.move.movement)) {
      s.movement = *message.move.movement;
    } else if (!entry.locomotion.empty()) {
      s.movement = entry.locomotion;
    } else {
      s.movement = "run";
    }
    const double dx = destination->x - message.move.fromX;
    const double dz = destination->z - message.move.fromZ;
    if (std::hypot(dx, dz) > 0.01) s.heading = headingFrom(s.actorType, dx, dz);
  } else {
    s.movement = "stand";
    if (message.move.angle && std::isfinite(*message.move.angle)) s.heading = *message.move.angle;
  }
  if (isGait(s.movement)) entry.locomotion = *s.movement;
  entry.changes |= change::movement;
}

void EntityTable::applyState(EntityEntry& entry, const proto::EntityState& message) {
  proto::ActorSnapshot& s = entry.snapshot;
  if (message.kind == "body") {
    if (message.value == 4) {
      s.resting = true;
    } else {
      s.resting.reset();
    }
    entry.changes |= change::resting | change::appearance;
  } else if (message.kind == "motion") {
    entry.locomotion = message.value != 0 ? "run" : "walk";
    if (isGait(s.movement)) s.movement = entry.locomotion;
    entry.changes |= change::state;
  } else if (message.kind == "combat") {
    if (message.value != 0) {
      s.inCombat = true;
    } else {
      s.inCombat.reset();
    }
    entry.changes |= change::state;
  } else if (message.kind == "pvp") {
    s.pvpState = message.value;
    s.freePvpTeam = message.extra.value_or(0);
    entry.changes |= change::appearance;
  }
}

void EntityTable::applyVitals(EntityEntry& entry, const proto::EntityVitals& message) {
  if (message.hp) entry.snapshot.hp = *message.hp;
  if (message.maxHp) entry.snapshot.maxHp = *message.maxHp;
  if (message.hp || message.maxHp) entry.changes |= change::vitals;
}

bool EntityTable::applyAppearance(EntityEntry& entry, std::string_view fieldsText) {
  auto fields = Json::parse(fieldsText);
  if (!fields || fields->type != Json::Type::Object) return false;
  auto merged = Json::parse(proto::toJsonText(entry.snapshot));
  if (!merged || merged->type != Json::Type::Object) return false;
  uint16_t bits = change::appearance;
  for (auto& [key, value] : fields->objectValue) {
    if (key == "entityId" || key == "slowOmitted" || key == "o" || key == "moveOmitted") continue;
    if (value.type == Json::Type::Null) {
      merged->erase(key);
    } else {
      merged->set(key, std::move(value));
    }
    bits |= appearanceChangeBits(key);
  }
  proto::ActorSnapshot replaced;
  if (!proto::decode(merged->dump(), replaced)) return false;
  entry.snapshot = std::move(replaced);
  entry.changes |= bits;
  return true;
}

void EntityTable::enterSelf(proto::ActorSnapshot snapshot, bool resume, double now) {
  const int64_t id = idOf(snapshot.entityId);
  const bool resumed = resume && selfPresent && id == selfId;
  if (resumed) {
    stale.clear();
    for (const auto& [entityId, entry] : entities) stale.insert(entityId);
    for (const auto& [entityId, object] : worldObjects) stale.insert(entityId);
  } else {
    stale.clear();
    entities.clear();
    removals.clear();
    resetPending = true;
    worldObjects.clear();
    clock.reset();
    emittedBefore = false;
  }
  group.reset();
  teleportPending = false;
  dropMarkers(snapshot);
  if (!snapshot.actorType || snapshot.actorType->empty()) snapshot.actorType = "player";
  self = EntityEntry{};
  self.receivedAt = now;
  if (isGait(snapshot.movement)) self.locomotion = *snapshot.movement;
  self.snapshot = std::move(snapshot);
  selfId = id;
  selfPresent = true;
  std::string line = "entity table: enter self=" + std::to_string(id);
  if (resumed) line += " (resume, " + std::to_string(stale.size()) + " stale)";
  writeLog(line);
}

void EntityTable::setTickRate(double rate) {
  if (!(rate > 0)) rate = 20;
  tickRate = rate;
  const double clockRate = std::isfinite(rate) ? rate : 20;
  if (clockRate != clock.rate) {
    clock.rate = clockRate;
    clock.reset();
  }
}

void EntityTable::onTeleportAccepted(double regionId, double x, double y, double z) {
  for (const auto& [id, object] : worldObjects) {
    if (object.actorType && *object.actorType == "item") {
      objectEvents.push_back({WorldObjectEvent::lootRemoved, clock.highestTick, {}, id});
    }
  }
  worldObjects.clear();
  entities.clear();
  stale.clear();
  removals.clear();
  resetPending = true;
  group.reset();
  teleportPending = true;
  if (!selfPresent) return;
  proto::ActorSnapshot& s = self.snapshot;
  if (std::isfinite(regionId)) s.regionId = regionId;
  if (std::isfinite(x)) s.x = x;
  if (std::isfinite(y)) s.y = y;
  if (std::isfinite(z)) s.z = z;
  s.move.reset();
  s.movement = "stand";
  self.changes |= change::movement;
}

bool EntityTable::setMoveSpeed(double id, double walk, double run) {
  EntityEntry* entry = find(idOf(id));
  if (!entry) return false;
  if (std::isfinite(walk) && std::isfinite(run)) entry->snapshot.moveSpeed = proto::MoveSpeeds{walk, run};
  return true;
}

bool EntityTable::setHp(double id, double hp) {
  if (!std::isfinite(hp) || !(hp > 0)) return false;
  EntityEntry* entry = find(idOf(id));
  if (!entry) return false;
  entry->snapshot.hp = hp;
  if (entry == &self) entry->changes |= change::vitals;
  return true;
}

void EntityTable::setEquipment(double id, std::vector<proto::EquipmentEntry> equipment,
                               std::optional<std::vector<proto::EquipmentEntry>> avatarEquipment) {
  EntityEntry* entry = find(idOf(id));
  if (!entry) return;
  entry->snapshot.equipment = std::move(equipment);
  if (avatarEquipment) entry->snapshot.avatarEquipment = std::move(*avatarEquipment);
  entry->changes |= change::appearance;
}

void EntityTable::emptyWorld() {
  entities.clear();
  stale.clear();
  removals.clear();
  resetPending = true;
  worldObjects.clear();
  objectEvents.clear();
  group.reset();
  selfPresent = false;
  clock.reset();
  emittedBefore = false;
}

void EntityTable::reset() {
  emptyWorld();
  self = EntityEntry{};
  selfId = 0;
  reportedUnknown.clear();
  viewSyncCount = 0;
  teleportPending = false;
}

void EntityTable::clearForHandoff() { emptyWorld(); }

}  // namespace vantrel::game
