// The client's copy of every entity the game server shows under the spawn
// model: announced once in full (EntitySpawn or an entity group), then changed
// by moves, headings, states, vitals and appearance changes, and finally
// despawned. One snapshot per entity, the own character kept apart, change bits
// per entity, an estimate of the server tick, and the ids that a resumed
// session still has to confirm. Once per frame the game session asks for an
// EntityView: the own character and every changed entity, advanced to the
// current tick and trimmed to what changed. Ground loot and event zones are
// kept apart as world objects and reported as WorldObjectEvents.
//
// Owned by the game session; main thread only; nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/proto/records.h"
#include "game/world/tick_clock.h"

namespace vantrel::game {

// Change bits gathered per entity between two views.
namespace change {
inline constexpr uint16_t full = 0x0001;
inline constexpr uint16_t appearance = 0x0002;
inline constexpr uint16_t vitals = 0x0004;
inline constexpr uint16_t movement = 0x0008;
inline constexpr uint16_t buffs = 0x0010;  // buffs, imbue, wall, helper
inline constexpr uint16_t statuses = 0x0020;
inline constexpr uint16_t hitState = 0x0040;
inline constexpr uint16_t hidden = 0x0080;
inline constexpr uint16_t moveSpeed = 0x0100;
inline constexpr uint16_t transform = 0x0200;
inline constexpr uint16_t resting = 0x0400;
inline constexpr uint16_t hwan = 0x0800;
inline constexpr uint16_t state = 0x8000;  // motion, combat
inline constexpr uint16_t fullView = 0xFFFF;  // a whole snapshot in a view
}  // namespace change

struct EntityEntry {
  net::proto::ActorSnapshot snapshot;
  uint16_t changes = change::full;
  std::string locomotion;     // last "walk" or "run" seen; empty when none
  double receivedAt = 0;      // local time of installation (spawn, enterSelf)
  double vitalsAt = 0;        // local time of the last EntityVitals
  double emoteElapsedMs = 0;  // emote elapsedMs at installation, not below 0
  double jobSuitElapsedMs = 0;
};

struct EntityRemoval {
  int64_t entityId = 0;
  bool dead = false;
  friend bool operator==(const EntityRemoval&, const EntityRemoval&) = default;
};

// The one entity group being received.
struct EntityGroup {
  bool open = false;
  double groupId = 0;
  uint8_t kind = 1;  // 1: snapshots to spawn, 2: ids to remove
  double count = 0;
  std::vector<net::proto::ActorSnapshot> entities;
  std::vector<double> ids;

  // Starts a group, dropping an open one; false when one was open.
  bool begin(double groupId, double kind, double count);
  // Closes and hands over the group when it is open with that id.
  std::optional<EntityGroup> end(double groupId);
  void reset();
};

struct WorldObjectEvent {
  enum Kind : uint8_t { drop = 0, lootRemoved = 1, eventZone = 2 };
  uint8_t kind = drop;
  double serverTick = 0;
  net::proto::ActorSnapshot snapshot;  // empty for lootRemoved
  int64_t entityId = 0;
};

struct EntityView {
  double tick = 0;  // whole estimated server tick
  std::vector<net::proto::ActorSnapshot> snapshots;  // own character first, then by id
  std::vector<uint16_t> changes;                     // per snapshot; 0xFFFF for a full one
  bool reset = false;
  std::vector<EntityRemoval> removals;
  int viewSyncCount = 0;
  bool keyframe = false;
};

class EntityTable {
 public:
  static constexpr size_t kMaxReportedUnknown = 64;

  std::function<void(const std::string&)> log;  // lines dropped while empty
  double tickRate = 20;
  bool selfPresent = false;
  int64_t selfId = 0;
  EntityEntry self;
  std::map<int64_t, EntityEntry> entities;
  std::map<int64_t, net::proto::ActorSnapshot> worldObjects;  // "item" and "eventzone"
  std::vector<WorldObjectEvent> objectEvents;
  std::set<int64_t> stale;
  EntityGroup group;
  ServerTickClock clock;
  bool emittedBefore = false;
  double lastEmittedTick = 0;
  double lastKeyTick = 0;
  bool resetPending = false;
  std::vector<EntityRemoval> removals;
  int viewSyncCount = 0;
  std::set<int64_t> reportedUnknown;
  // A teleport the server accepted whose arrival has not shown yet. Set by
  // onTeleportAccepted; cleared when the own character enters a world, when the
  // session sends TeleportReadyIntent, and when an entity message comes first
  // (counted in teleportPendingCleared).
  bool teleportPending = false;
  uint32_t teleportPendingCleared = 0;

  // True for the eleven entity messages (whether or not the payload reads);
  // false, touching nothing, for any other code. `now` in local seconds.
  bool onServerMessage(uint16_t code, std::string_view payload, double now);
  void enterSelf(net::proto::ActorSnapshot self, bool resume, double now);
  void setTickRate(double rate);
  void onTeleportAccepted(double regionId, double x, double y, double z);
  bool setMoveSpeed(double id, double walk, double run);
  bool setHp(double id, double hp);
  void setEquipment(double id, std::vector<net::proto::EquipmentEntry> equipment,
                    std::optional<std::vector<net::proto::EquipmentEntry>> avatarEquipment);
  void reset();
  void clearForHandoff();

  // The own entry for selfId, else the entity's entry; world objects are not found.
  EntityEntry* find(int64_t id);
  // True when a remote move only restates where the entity already stands.
  bool isRedundantMove(const EntityEntry& entry, const net::proto::EntityMove& message, double tick) const;
  // Merges the changed members of an EntityAppearance into the entry's snapshot.
  bool applyAppearance(EntityEntry& entry, std::string_view fieldsText);

  std::optional<EntityView> emitView(double now, bool force);
  void remark(const std::map<int64_t, uint16_t>& bitsById, uint16_t selfBits);
  void markAllFull();
  std::vector<WorldObjectEvent> takeObjectEvents();

 private:
  void writeLog(const std::string& line);
  void reportUnknown(int64_t id, const char* what);
  void spawn(net::proto::ActorSnapshot snapshot, double now, double serverTick);
  bool despawn(int64_t id, bool dead);
  void applyMove(EntityEntry& entry, const net::proto::EntityMove& message);
  void applyState(EntityEntry& entry, const net::proto::EntityState& message);
  void applyVitals(EntityEntry& entry, const net::proto::EntityVitals& message);
  void emptyWorld();
  void emitEntry(EntityEntry& entry, bool isSelf, double tick, double now, EntityView& view);
};

// atan2(dx, dz); monsters and NPCs face the other way round.
double headingFrom(const std::optional<std::string>& actorType, double dx, double dz);
// Change bits of one appearance key.
uint16_t appearanceChangeBits(std::string_view key);
// Moves a snapshot along its move to `tick` (rate r ticks per second).
void advanceAlongMove(net::proto::ActorSnapshot& snapshot, double tick, double rate);
// The event as the JSON object of a combat event.
std::string worldObjectEventJson(const WorldObjectEvent& event);

}  // namespace vantrel::game
