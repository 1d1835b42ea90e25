// The pickup pet's planner: the loot on the ground it knows of and the choice
// of the nearest one the own character may take. Held by the world flows.
//
// FIXME: only the loot list and the nearest-loot choice exist so far; the
// pet's own pickup plan, the requested marks and the pickup intent come with
// the game features' own work.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::game {

class PetPickupPlanner {
 public:
  struct Loot {
    int64_t id = 0;
    double x = 0, z = 0;  // local to the own character's region
    double ownerId = 0;   // 0: anyone may take it
  };

  // The nearest loot within maxDistance (plane distance) that nobody or the
  // own character owns; 0 when none.
  int64_t nearestLoot(double x, double z, double ownId, double maxDistance, double now) const;

  std::vector<Loot> loot;
};

}  // namespace vantrel::game
