#include "app/world/world_targeting.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app {

namespace assist {

int64_t nextTarget(double x, double z, const std::vector<Candidate>& candidates, int64_t current,
                   double range, const CandidateTest& filterA, const CandidateTest& filterB) {
  struct Entry {
    int64_t id;
    double distanceSquared;
  };
  std::vector<Entry> kept;
  const double rangeSquared = range * range;
  for (const Candidate& c : candidates) {
    if (!c.attackable) continue;
    if (filterA && !filterA(c)) continue;
    const double dx = c.x - x;
    const double dz = c.z - z;
    const double d2 = dx * dx + dz * dz;
    if (!(d2 < rangeSquared)) continue;
    if (filterB && !filterB(c)) continue;
    kept.push_back({c.id, d2});
  }
  if (kept.empty()) return 0;
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Entry& a, const Entry& b) { return a.distanceSquared < b.distanceSquared; });
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].id == current) return kept[(i + 1) % kept.size()].id;
  }
  return kept.front().id;
}

}  // namespace assist

std::optional<GroundPoint> groundAimPoint(const std::optional<GroundPoint>& point,
                                          const std::optional<GroundPoint>& origin, double dx, double dz) {
  if (point && std::isfinite(point->x) && std::isfinite(point->z)) return point;
  if (!origin || !std::isfinite(origin->x) || !std::isfinite(origin->z)) return std::nullopt;
  const double length = std::sqrt(dx * dx + dz * dz);
  if (!(length > 0.000001)) return std::nullopt;
  return GroundPoint{origin->x + dx / length * 500.0, origin->z + dz / length * 500.0};
}

}  // namespace vantrel_app
