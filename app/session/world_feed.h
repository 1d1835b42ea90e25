// What the game session hands to the world scene every frame: entity snapshots
// built from the entity table, player transform batches and combat batches.
// The queues are taken whole (moved out) on the main thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/net/proto/records.h"
#include "game/combat/combat_events.h"
#include "game/world/entity_table.h"

namespace vantrel_app {

using vantrel::game::CombatBatch;
using vantrel::game::CombatEvt;
using vantrel::game::EntityRemoval;

// An event a snapshot carries about one entity: its death, its respawn or its
// resurrection, with the server time it names (0 when none).
struct SnapshotEvent {
  enum Kind : int { Other = 0, Death = 1, Respawn = 2, Resurrection = 3 };
  int64_t entityId = 0;
  int kind = Other;
  double time = 0.0;
};

struct SnapshotMsg {
  double tick = 0;                                         // server tick of the snapshot
  double receivedAt = 0;                                   // steady seconds when it was built
  uint64_t serial = 0;                                     // shared with the combat batches
  std::vector<vantrel::net::proto::ActorSnapshot> actors;  // the own character first
  std::vector<uint16_t> masks;                             // one field mask per actor; empty: all fields
  bool hasActors = false;
  bool full = false;  // replaces every entity
  std::vector<EntityRemoval> removals;
  int32_t viewSyncCount = 0;  // EntityViewSynced messages since the previous snapshot
  bool keyframe = false;
  int32_t channel = 0;                // the channel the snapshot came from, 0 unknown
  std::vector<SnapshotEvent> events;  // entity events of the snapshot, in order
};

// One element of a PlayerTransformSnapshot's "transforms": its first eight
// numbers (0 when missing or not numeric) and, when its ninth element is an
// array of at least three, that array's first six (NaN when missing).
struct TransformEntry {
  double values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  bool hasExtra = false;
  double extra[6] = {NAN, NAN, NAN, NAN, NAN, NAN};
};

struct TransformBatch {
  double serverTick = 0;
  double receivedAt = 0;
  std::vector<TransformEntry> entries;
};

}  // namespace vantrel_app
