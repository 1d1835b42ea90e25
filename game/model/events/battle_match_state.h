// The team relation of the battle matches: during a match in one of its
// regions the entities of another team are enemies; outside a match every
// entity but the own character counts as one.
#pragma once

#include <cstdint>
#include <map>

namespace vantrel::game {

struct BattleMatchState {
  bool active = false;  // a match runs in the character's region
  int32_t ownTeam = 0;
  std::map<uint32_t, int32_t> teamOf;  // entity id -> team

  // 2 for an enemy, 1 for a team mate, 0 for the own character or an entity
  // of unknown team during a match.
  int relationTo(uint32_t id, uint32_t ownId) const {
    if (id == ownId) return 0;
    if (!active) return 2;
    auto it = teamOf.find(id);
    if (it == teamOf.end()) return 0;
    return it->second == ownTeam ? 1 : 2;
  }
};

}  // namespace vantrel::game
