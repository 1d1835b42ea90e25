// The table of the other entities of the world (players, monsters, NPCs, pets
// and transports) built from the server's snapshots. Held by the world scene.
#pragma once

#include <cstdint>
#include <map>
#include <string>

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

  // The actor that shows the entity, 0 when none.
  int actorIdOf(int64_t id) const {
    auto it = actors.find(id);
    return it == actors.end() ? 0 : it->second;
  }

  std::map<int64_t, int> actors;  // entity id -> actor id
  std::map<int64_t, Info> entities;
};

}  // namespace vantrel_app
