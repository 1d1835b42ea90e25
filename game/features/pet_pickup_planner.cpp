#include "game/features/pet_pickup_planner.h"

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

}  // namespace vantrel::game
