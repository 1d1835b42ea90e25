// The pickup pet's planner: the loot on the ground it knows of and the choice
// of the nearest one the own character may take. Held by the world flows.
//
// FIXME: only the loot list and the nearest-loot choice exist so far; the
// pet's own pickup plan, the requested marks and the pickup intent come with
// the game features' own work.
#pragma once

#include <cstdint>
#include <vector>

#include "game/intents/intent.h"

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

  // Marks a loot as asked for by the player, so the pet's own choice skips it.
  void markRequested(int64_t lootId);
  bool isRequested(int64_t lootId) const;
  // PetPickupIntent sending the pickup pet (petId) to a loot.
  Intent pickupIntent(int64_t lootId, double clientTick) const;

  std::vector<Loot> loot;
  std::vector<int64_t> requested;  // loot ids the player asked for, oldest first
  uint32_t petId = 0;              // the pickup pet's companion id, 0 none
};

}  // namespace vantrel::game
