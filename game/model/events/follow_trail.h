// Following another player: the followed entity, the trail of its positions
// the own character walks along, and the distance kept behind it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace vantrel::game {

struct FollowTrail {
  static constexpr double kDefaultDistance = 30.0;

  int64_t followedId = 0;  // 0: nobody followed
  std::vector<std::pair<double, double>> trail;
  double distance = kDefaultDistance;
  int resets = 0;

  // Stops following: nobody followed, an empty trail, the default distance.
  void reset() {
    followedId = 0;
    trail.clear();
    distance = kDefaultDistance;
    ++resets;
  }
};

}  // namespace vantrel::game
