#include "game/features/pet_pickup_planner.h"

#include <algorithm>

#include "game/intents/messages.h"

namespace vantrel::game {

int64_t PetPickupPlanner::nearestLoot(double x, double z, double ownId, double maxDistance, double) const {
  int64_t best = 0;
  double bestSq = maxDistance * maxDistance;
  for (const Loot& l : loot) {
    if (l.ownerId != 0 && l.ownerId != ownId) continue;
    const double dx = l.x - x, dz = l.z - z;
    const double sq = dx * dx + dz * dz;
    if (sq <= bestSq) {
      bestSq = sq;
      best = l.id;
    }
  }
  return best;
}

void PetPickupPlanner::markRequested(int64_t lootId) {
  if (isRequested(lootId)) return;
  // Loot ids of long-gone drops are not worth keeping.
  constexpr size_t kRequestsKept = 64;
  if (requested.size() >= kRequestsKept) requested.erase(requested.begin());
  requested.push_back(lootId);
}

bool PetPickupPlanner::isRequested(int64_t lootId) const {
  return std::find(requested.begin(), requested.end(), lootId) != requested.end();
}

Intent PetPickupPlanner::pickupIntent(int64_t lootId, double) const {
  net::proto::PetPickupIntent record;
  record.cosId = static_cast<double>(petId);
  record.lootEntityId = static_cast<double>(lootId);
  return intents::makeIntent<intents::code::PetPickupIntent>(record);
}

}  // namespace vantrel::game
