// The straight-segment test of the navigation: blocked areas with and without
// a height range, the map project's footprints and placed obstacles, and the
// surface's steps along the segment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "nav/nav_world.h"

using vantrel::nav::NavArea;
using vantrel::nav::NavWorld;

namespace {

// A square area from (x0, z0) to (x1, z1); a height range when minY < maxY.
NavArea square(double x0, double z0, double x1, double z1, double minY = 0, double maxY = 0) {
  NavArea area;
  area.polygon = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
  area.minX = x0;
  area.minZ = z0;
  area.maxX = x1;
  area.maxZ = z1;
  area.minY = minY;
  area.maxY = maxY;
  return area;
}

bool blocked(const NavWorld& world, float x0, float y0, float z0, float x1, float y1, float z1) {
  const float from[3] = {x0, y0, z0};
  const float to[3] = {x1, y1, z1};
  return world.segmentBlocked(from, to);
}

}  // namespace

TEST(NavSegment, AreasBlockWhatCrossesThem) {
  NavWorld world;
  EXPECT_FALSE(blocked(world, 0, 0, 0, 100, 0, 0));  // an empty world blocks nothing
  world.blockedAreas = {square(40, -10, 60, 10)};
  struct Case {
    const char* name;
    float x0, z0, x1, z1;
    bool blocked;
  };
  const Case cases[] = {
      {"straight through", 0, 0, 100, 0, true}, {"passing beside", 0, 20, 100, 20, false},
      {"ending inside", 0, 0, 50, 0, true},     {"touching a corner", 30, 0, 50, 20, true},
      {"stopping short", 0, 0, 39, 0, false},   {"diagonal past the corner", 0, 30, 40, 11, false},
  };
  for (const Case& c : cases) EXPECT_EQ(blocked(world, c.x0, 0, c.z0, c.x1, 0, c.z1), c.blocked) << c.name;
}

TEST(NavSegment, HeightRangesFootprintsAndObstacles) {
  NavWorld world;
  world.blockedAreas = {square(40, -10, 60, 10, 0, 20)};  // a low wall
  EXPECT_TRUE(blocked(world, 0, 5, 0, 100, 5, 0));
  EXPECT_FALSE(blocked(world, 0, 50, 0, 100, 50, 0));  // above it
  world.blockedAreas.clear();
  world.extraFootprints = {square(40, -10, 60, 10)};
  EXPECT_TRUE(blocked(world, 0, 0, 0, 100, 0, 0));
  world.extraFootprints.clear();
  world.dynamicAreas = {square(40, -10, 60, 10)};
  EXPECT_TRUE(blocked(world, 0, 0, 0, 100, 0, 0));
  world.clearDynamic();
  EXPECT_FALSE(blocked(world, 0, 0, 0, 100, 0, 0));
}

TEST(NavSegment, SurfaceStepsAboveSixtyBlock) {
  NavWorld world;
  double wall = 61.0;
  world.surface = [&](float x, float) { return x < 50.0f ? 0.0f : float(wall); };
  EXPECT_TRUE(blocked(world, 0, 0, 0, 100, 0, 0));
  wall = 60.0;
  EXPECT_FALSE(blocked(world, 0, 0, 0, 100, 0, 0));
  // A slope climbs more than 60 in all but never in one step.
  world.surface = [](float x, float) { return x * 2.0f; };
  EXPECT_FALSE(blocked(world, 0, 0, 0, 100, 0, 0));
  // Holes in the surface are stepped over.
  world.surface = [](float x, float) {
    return x > 40.0f && x < 60.0f ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
  };
  EXPECT_FALSE(blocked(world, 0, 0, 0, 100, 0, 0));
  // A point that is not a number blocks.
  EXPECT_TRUE(blocked(world, 0, 0, 0, std::numeric_limits<float>::infinity(), 0, 0));
}

TEST(NavSegment, AnAreaWithoutBoundsIsTestedByItsPolygon) {
  NavWorld world;
  NavArea wall;  // bounds left zero, as areas built in code may leave them
  wall.polygon = {{120, 90}, {125, 90}, {125, 110}, {120, 110}};
  world.blockedAreas = {wall};
  EXPECT_TRUE(blocked(world, 100, 0, 100, 130, 0, 100));
  EXPECT_FALSE(blocked(world, 100, 0, 100, 100, 0, 160));
  // The line test without the surface sees the same areas.
  EXPECT_TRUE(world.lineBlocked(100, 0, 100, 130, 0, 100));
  EXPECT_FALSE(world.lineBlocked(100, 0, 100, 100, 0, 160));
}
