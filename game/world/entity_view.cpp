// Entity views and world-object events of the entity table.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/json.h"
#include "game/world/entity_table.h"

namespace vantrel::game {

namespace proto = net::proto;
using net::Json;

namespace {

constexpr double kVitalsHoldSeconds = 0.1;
constexpr double kEmoteLifeMs = 10000;
constexpr double kKeyframeTicks = 5;

double rateOr20(double rate) {
  return rate > 0 ? rate : 20;
}
double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

bool moveFinishedAt(const proto::MoveRecord& move, double tick, double rate) {
  const double g = std::hypot(move.destination->x - move.fromX, move.destination->z - move.fromZ);
  if (g <= 1e-6) return true;
  return std::max(move.speed, 0.0) * std::max(tick - move.tick, 0.0) / rateOr20(rate) >= g;
}

}  // namespace

void advanceAlongMove(proto::ActorSnapshot& c, double tick, double rate) {
  if (!c.move || !c.move->destination) return;
  const proto::MoveRecord& move = *c.move;
  const proto::Point3& to = *move.destination;
  const double fromY = finiteOr(move.fromY, 0);
  const double toY = finiteOr(to.y, fromY);
  const double dx = to.x - move.fromX;
  const double dz = to.z - move.fromZ;
  const double g = std::hypot(dx, dz);
  const double travelled =
      std::max(finiteOr(move.speed, 0) * std::max(tick - move.tick, 0.0) / rateOr20(rate), 0.0);
  if (!(g > 0) || g <= travelled) {
    c.x = to.x;
    c.y = toY;
    c.z = to.z;
  } else {
    const double f = travelled / g;
    c.x = move.fromX + dx * f;
    c.y = fromY + (toY - fromY) * f;
    c.z = move.fromZ + dz * f;
  }
  if (g > 0.01) c.heading = headingFrom(c.actorType, dx, dz);
}

std::optional<EntityView> EntityTable::emitView(double now, bool force) {
  if (!selfPresent || !clock.hasSamples) return std::nullopt;
  const double tick = std::floor(clock.estimate(now));
  const bool changed = force || resetPending || !removals.empty() || viewSyncCount != 0 || self.changes != 0;
  EntityView view;
  if (emittedBefore) {
    if (!changed && tick <= lastEmittedTick) return std::nullopt;
    view.keyframe = tick >= lastKeyTick + kKeyframeTicks;
    if (view.keyframe) lastKeyTick = tick;
  } else {
    view.keyframe = true;
    lastKeyTick = tick;
  }
  emittedBefore = true;
  lastEmittedTick = std::max(tick, lastEmittedTick);

  view.tick = tick;
  view.reset = resetPending;
  view.removals = std::exchange(removals, {});
  view.viewSyncCount = viewSyncCount;
  resetPending = false;
  viewSyncCount = 0;

  // One allocation for the frame's snapshots: they are large, and growing the
  // vector would move every one of them again.
  size_t changedCount = 1;
  for (const auto& [id, entry] : entities) changedCount += entry.changes != 0;
  view.snapshots.reserve(changedCount);
  view.changes.reserve(changedCount);

  emitEntry(self, true, tick, now, view);
  for (auto& [id, entry] : entities) {
    if (entry.changes != 0) emitEntry(entry, false, tick, now, view);
  }
  return view;
}

void EntityTable::emitEntry(EntityEntry& e, bool isSelf, double tick, double now, EntityView& view) {
  const double r = tickRate;
  uint16_t bits = e.changes;
  e.changes = 0;

  // A fall to no hp is held back briefly, so that the death blow's hit shows first.
  if (!isSelf && (bits & (change::full | change::vitals)) == change::vitals &&
      !(e.snapshot.hp && *e.snapshot.hp > 0) && now - e.vitalsAt < kVitalsHoldSeconds) {
    e.changes = change::vitals;
    bits &= ~change::vitals;
    if (bits == 0) return;
  }

  proto::ActorSnapshot& s = e.snapshot;
  if (s.move && !s.move->destination && s.move->tick < tick - r) s.move.reset();
  const double elapsed = std::max(now - e.receivedAt, 0.0) * 1000;
  if (s.emote && elapsed + e.emoteElapsedMs > kEmoteLifeMs) s.emote.reset();
  if (s.cast && std::isfinite(s.cast->completeTick) && s.cast->completeTick < tick) s.cast.reset();
  if (s.jobSuitChange && elapsed + e.jobSuitElapsedMs >= s.jobSuitChange->durationMs) s.jobSuitChange.reset();

  view.snapshots.push_back(s);
  proto::ActorSnapshot& c = view.snapshots.back();
  advanceAlongMove(c, tick, r);
  if (isSelf && c.move && c.move->destination && moveFinishedAt(*c.move, tick, r)) c.movement = "stand";

  if (bits & change::full) {
    if (c.emote) c.emote->elapsedMs = elapsed + e.emoteElapsedMs;
    if (c.jobSuitChange) c.jobSuitChange->elapsedMs = elapsed + e.jobSuitElapsedMs;
    view.changes.push_back(change::fullView);
    return;
  }

  c.emote.reset();
  c.cast.reset();
  c.jobSuitChange.reset();
  if (!(bits & change::vitals)) {
    c.hp.reset();
    c.maxHp.reset();
  }
  if (bits & change::buffs) {
    if (!c.buffs) c.buffs.emplace();
  } else {
    c.buffs.reset();
    c.imbue.reset();
    c.wall.reset();
    c.helper.reset();
  }
  if (bits & change::statuses) {
    if (!c.statuses) c.statuses.emplace();
  } else {
    c.statuses.reset();
  }
  if (!(bits & change::hitState)) c.hitState.reset();
  if (!(bits & change::hidden)) c.hidden.reset();
  if (isSelf) {
    if (!(bits & change::transform)) c.transform.reset();
    if (!(bits & change::resting)) c.resting.reset();
    if (!(bits & change::hwan)) c.hwan.reset();
    c.slowOmitted = true;
  } else {
    if (!(bits & change::moveSpeed)) c.moveSpeed.reset();
    if (!(bits & change::appearance)) c.slowOmitted = true;
    if (!(bits & change::movement)) c.moveOmitted = true;
  }
  view.changes.push_back(bits);
}

void EntityTable::remark(const std::map<int64_t, uint16_t>& bitsById, uint16_t selfBits) {
  for (auto& [id, entry] : entities) {
    auto it = bitsById.find(id);
    entry.changes |= (it == bitsById.end() ? 0 : it->second) | change::appearance | change::movement;
  }
  if (selfPresent) self.changes |= selfBits;
}

void EntityTable::markAllFull() {
  for (auto& [id, entry] : entities) entry.changes = change::full;
  if (selfPresent) self.changes |= change::full;
}

std::vector<WorldObjectEvent> EntityTable::takeObjectEvents() {
  return std::exchange(objectEvents, {});
}

std::string worldObjectEventJson(const WorldObjectEvent& event) {
  Json out = Json::object();
  const proto::ActorSnapshot& s = event.snapshot;
  auto position = [&] {
    out.set("regionId", Json(s.regionId));
    out.set("x", Json(s.x));
    out.set("y", Json(s.y));
    out.set("z", Json(s.z));
  };
  switch (event.kind) {
    case WorldObjectEvent::lootRemoved:
      out.set("type", Json("loot-removed"));
      out.set("lootEntityId", Json(event.entityId));
      out.set("pickerId", Json(int64_t{0}));
      break;
    case WorldObjectEvent::drop: {
      const auto& loot = s.loot;
      out.set("type", Json("drop"));
      out.set("lootEntityId", Json(s.entityId));
      out.set("ownerId", Json(loot ? loot->ownerId : 0.0));
      out.set("sourceId", Json(loot ? loot->sourceId : 0.0));
      out.set("codeName", Json(s.codeName.value_or("")));
      out.set("quantity", Json(loot ? loot->quantity : 1.0));
      out.set("optLevel", Json(loot && loot->optLevel ? *loot->optLevel : 0.0));
      if (loot) {
        if (loot->ownerName && !loot->ownerName->empty()) out.set("ownerName", Json(*loot->ownerName));
        if (loot->questOwnerName && !loot->questOwnerName->empty()) {
          out.set("questOwnerName", Json(*loot->questOwnerName));
        }
        if (loot->transformRefObjId && *loot->transformRefObjId > 0) {
          out.set("transformRefObjId", Json(*loot->transformRefObjId));
        }
      }
      position();
      break;
    }
    default: {
      out.set("type", Json("event-zone"));
      out.set("entityId", Json(s.entityId));
      if (const auto& zone = s.eventZone) {
        out.set("zoneId", Json(zone->zoneId));
        out.set("zoneName", Json(zone->zoneName));
        out.set("eventName", Json(zone->eventName));
        out.set("objectCodeName", zone->objectCodeName ? Json(*zone->objectCodeName) : Json(nullptr));
        out.set("state", Json(zone->state == "ON" ? "ON" : "OFF"));
        out.set("mapObjectUid", zone->mapObjectUid ? Json(*zone->mapObjectUid) : Json(nullptr));
      } else {
        out.set("state", Json("OFF"));
        out.set("mapObjectUid", Json(nullptr));
      }
      position();
      break;
    }
  }
  return out.dump();
}

}  // namespace vantrel::game
