// The table of the other entities of the world (players, monsters, NPCs, pets
// and transports) built from the server's snapshots. Held by the world scene.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    bool stallOpen = false;  // the entity has a stall open
    bool present = true;     // listed and in sight
    double x = 0, z = 0;     // local to the own character's region
    int64_t ownerId = 0;     // the owning character of a pet, transport or companion, 0 for none
    std::vector<std::string> statuses;  // the running status names
  };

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
};

}  // namespace vantrel_app
