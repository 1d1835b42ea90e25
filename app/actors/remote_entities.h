// The table of the other entities of the world (players, monsters, NPCs, pets
// and transports) built from the server's snapshots. Held by the world scene.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/session/world_feed.h"

namespace vantrel::render {
class ActorRenderer;
}

namespace vantrel_app {

class RemoteEntities {
 public:
  // What the scene reads of an entity.
  struct Info {
    int64_t id = 0;
    std::string kind;  // "player", "mob", "npc", "pet", "transport", ...
    std::string name;
    bool dead = false;
    uint32_t refId = 0;  // the model reference id
    std::string codeName;
    std::string guildName;
    bool stallOpen = false;             // the entity has a stall open
    bool present = true;                // listed and in sight
    double x = 0, z = 0;                // local to the own character's region
    int64_t ownerId = 0;                // the owning character of a pet, transport or companion, 0 for none
    std::vector<std::string> statuses;  // the running status names
    std::map<std::string, std::string> debuffs;  // debuff name -> its effect
    double hp = NAN;                    // the hit points last reported, NaN when unknown
    double maxHp = 0;
    uint32_t regionId = 0;              // the region of the position (region-local x, z)
    bool riding = false;                // a player on a transport
    std::string transportCode;          // the ridden transport's code name
    int64_t transportId = 0;            // the ridden transport's entity, 0 none
  };

  // A fresh start on an actor renderer around an origin region, for an own
  // entity and a server tick rate.
  void restart(vantrel::render::ActorRenderer* renderer, int originRegionX, int originRegionZ, int64_t own,
               double rate) {
    clear();
    actorRenderer = renderer;
    originX = originRegionX;
    originZ = originRegionZ;
    ownId = own;
    tickRate = rate;
    ++restarts;
  }
  // Takes the entities of a snapshot (the own entity is not one of them);
  // a full snapshot replaces the table.
  void pushSnapshot(const SnapshotMsg& snapshot) {
    if (snapshot.full) entities.clear();
    for (const vantrel::net::proto::ActorSnapshot& actor : snapshot.actors) {
      const auto id = static_cast<int64_t>(actor.entityId);
      if (id == ownId) continue;
      Info& info = entities[id];
      info.id = id;
      if (actor.actorType) info.kind = *actor.actorType;
      if (actor.charName) info.name = *actor.charName;
      if (actor.refCharId) info.refId = static_cast<uint32_t>(*actor.refCharId);
      info.regionId = static_cast<uint32_t>(actor.regionId);
      info.x = actor.x;
      info.z = actor.z;
      if (actor.hp) {
        info.hp = *actor.hp;
        info.dead = *actor.hp <= 0.0;
      }
    }
    for (const EntityRemoval& removal : snapshot.removals)
      entities.erase(static_cast<int64_t>(removal.entityId));
    ++snapshotsTaken;
  }
  void forEach(const std::function<void(const Info&)>& visit) const {
    for (const auto& [id, info] : entities) visit(info);
  }
  // The hit points shown for an entity; NaN when unknown or negative.
  double shownHp(int64_t id) const {
    const Info* info = find(id);
    return info && info->hp >= 0.0 ? info->hp : NAN;
  }
  // The transport the entity rides, 0 when none.
  int64_t transportOf(int64_t id) const {
    const Info* info = find(id);
    return info != nullptr && info->riding ? info->transportId : 0;
  }

  // Drops every entity and its actor.
  void clear() {
    actors.clear();
    entities.clear();
  }
  // The entity of an id; null when none is known.
  const Info* find(int64_t id) const {
    auto it = entities.find(id);
    return it == entities.end() ? nullptr : &it->second;
  }

  // Calls fn with every listed entity, in id order.
  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (const auto& entry : entities) fn(entry.second);
  }

  // The actor that shows the entity, 0 when none.
  int actorIdOf(int64_t id) const {
    auto it = actors.find(id);
    return it == actors.end() ? 0 : it->second;
  }

  std::map<int64_t, int> actors;  // entity id -> actor id
  std::map<int64_t, Info> entities;
  vantrel::render::ActorRenderer* actorRenderer = nullptr;
  int originX = 0;
  int originZ = 0;
  int64_t ownId = 0;
  double tickRate = 20.0;
  int restarts = 0;
  int snapshotsTaken = 0;
};

}  // namespace vantrel_app
