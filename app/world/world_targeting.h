// Target choices of the world scene that need no scene state: the next
// target of the cycling action and the point a ground skill aims at.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/world/scene_assist.h"

namespace vantrel_app {

namespace assist {

// The next target among `candidates` for a player at (x, z): the eligible
// ones that pass `filterA` and `filterB` (each optional) and lie strictly
// within `range`, sorted by ground distance with list order among equal
// distances. The one after `current` (wrapping) when `current` is among them,
// else the nearest; 0 when none.
int64_t nextTarget(double x, double z, const std::vector<Candidate>& candidates, int64_t current,
                   double range, const CandidateTest& filterA, const CandidateTest& filterB);

}  // namespace assist

struct GroundPoint {
  double x = 0.0;
  double z = 0.0;
};

// A finite `point` as it is; else `origin` moved 500 along (dx, dz) when the
// origin is finite and the direction longer than 0.000001; else none.
std::optional<GroundPoint> groundAimPoint(const std::optional<GroundPoint>& point,
                                          const std::optional<GroundPoint>& origin, double dx, double dz);

}  // namespace vantrel_app
