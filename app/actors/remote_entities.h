// The table of the other entities of the world (players, monsters, NPCs, pets
// and transports) built from the server's snapshots. Held by the world scene.
#pragma once

#include <cstdint>
#include <map>

namespace vantrel_app {

class RemoteEntities {
 public:
  // Drops every entity and its actor.
  void clear() { actors.clear(); }

  std::map<int64_t, int> actors;  // entity id -> actor id
};

}  // namespace vantrel_app
