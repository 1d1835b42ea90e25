// Target cycling's choice and the ground aim point.
#include "app/world/world_targeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace vantrel_app;

namespace {

std::vector<assist::Candidate> targetingLine() {
  // Along x from the origin: 3 at 50, 1 and 2 tied at 100, 4 at exactly 220, 5 ineligible.
  return {{1, 100, 0, true}, {2, 0, 100, true}, {3, 50, 0, true}, {4, 220, 0, true}, {5, 10, 0, false}};
}

}  // namespace

TEST(WorldTargeting, NextTargetCyclesByDistanceAndWraps) {
  const auto candidates = targetingLine();
  struct Case {
    int64_t current;
    int64_t next;
  };
  // Sorted: 3 (50), 1, 2 (tied at 100, list order); 4 is exactly at the range.
  const Case cases[] = {{0, 3}, {3, 1}, {1, 2}, {2, 3}, {4, 3}, {5, 3}, {99, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(assist::nextTarget(0, 0, candidates, c.current, 220, {}, {}), c.next) << c.current;
  EXPECT_EQ(assist::nextTarget(0, 0, {}, 0, 220, {}, {}), 0);
  EXPECT_EQ(assist::nextTarget(0, 0, candidates, 0, 40, {}, {}), 0);
}

TEST(WorldTargeting, FiltersLetThroughWhatTheyPass) {
  const auto candidates = targetingLine();
  // Filter A as the scene builds it: unlisted ids pass, listed ones must be on screen.
  const std::set<int64_t> listed = {1, 3};
  const std::set<int64_t> onScreen = {1};
  const assist::CandidateTest onScreenOrUnlisted = [&](const assist::Candidate& c) {
    return listed.count(c.id) == 0 || onScreen.count(c.id) != 0;
  };
  EXPECT_EQ(assist::nextTarget(0, 0, candidates, 0, 220, onScreenOrUnlisted, {}), 1);
  EXPECT_EQ(assist::nextTarget(0, 0, candidates, 1, 220, onScreenOrUnlisted, {}), 2);  // 2 is unlisted
  const assist::CandidateTest sightOf2 = [](const assist::Candidate& c) { return c.id == 2; };
  EXPECT_EQ(assist::nextTarget(0, 0, candidates, 0, 220, {}, sightOf2), 2);
}

TEST(WorldTargeting, GroundAimPointTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::optional<GroundPoint> point;
    std::optional<GroundPoint> origin;
    double dx, dz;
    std::optional<GroundPoint> result;
  };
  const Case cases[] = {
      {"a finite point as it is", GroundPoint{3, 4}, GroundPoint{0, 0}, 1, 0, GroundPoint{3, 4}},
      {"500 along the direction", std::nullopt, GroundPoint{10, 20}, 3, 4, GroundPoint{310, 420}},
      {"a point with NaN falls back", GroundPoint{nan, 1}, GroundPoint{0, 0}, 0, -2, GroundPoint{0, -500}},
      {"zero direction", std::nullopt, GroundPoint{0, 0}, 0, 0, std::nullopt},
      {"tiny direction", std::nullopt, GroundPoint{0, 0}, 1e-7, 0, std::nullopt},
      {"no origin", std::nullopt, std::nullopt, 1, 0, std::nullopt},
      {"infinite origin", std::nullopt, GroundPoint{INFINITY, 0}, 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = groundAimPoint(c.point, c.origin, c.dx, c.dz);
    ASSERT_EQ(got.has_value(), c.result.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->x, c.result->x, 1e-9);
    EXPECT_NEAR(got->z, c.result->z, 1e-9);
  }
}
