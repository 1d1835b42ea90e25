#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/world/frame_governors.h"
#include "app/world/world_scene.h"

namespace vantrel_app {
namespace {

TEST(SceneUtilities, NearestRankPercentile) {
  struct Row {
    std::vector<double> samples;
    double q;
    double value;
  };
  const Row rows[] = {
      {{5}, 0.0, 5},           {{5}, 0.5, 5},          {{5}, 1.0, 5}, {{1, 2, 3, 4}, 0.5, 2},
      {{4, 3, 2, 1}, 0.95, 4}, {{1, 2, 3, 4}, 0.0, 1}, {{}, 0.5, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(nearestRankPercentile(r.samples, r.q), r.value) << r.q;
}

TEST(SceneUtilities, NumberTextAndGroundHeight) {
  EXPECT_EQ(WorldScene::formatNumber(0.1), "0.1");
  EXPECT_EQ(WorldScene::formatNumber(1234567.0), "1.23457e+06");
  EXPECT_EQ(WorldScene::formatNumber(-2.5), "-2.5");

  auto scene = std::make_unique<WorldScene>();
  WorldScene& s = *scene;
  s.fieldNav.surface = [](float, float) { return 12.5f; };
  // No terrain loaded (the renderer answers -1000): the navigation height.
  EXPECT_EQ(s.groundHeight(3.0f, 4.0f), 12.5f);
  s.worldRenderer.terrainSource = [](float, float) { return 20.0f; };
  EXPECT_EQ(s.groundHeight(3.0f, 4.0f), 20.0f);
  s.worldRenderer.terrainSource = [](float, float) { return 2.0f; };
  EXPECT_EQ(s.groundHeight(3.0f, 4.0f), 12.5f);
  s.inCave = true;
  EXPECT_EQ(s.groundHeight(3.0f, 4.0f), -2000.0f);
}

TEST(SceneUtilities, SelectedPlayerTargetNeedsAnotherEntity) {
  auto scene = std::make_unique<WorldScene>();
  WorldScene& s = *scene;
  int64_t id = 77;
  EXPECT_FALSE(s.selectedPlayerTarget(id));  // no target
  s.ownId = 5;
  s.combat.targetId = 5;
  EXPECT_FALSE(s.selectedPlayerTarget(id));  // the own entity
  s.combat.targetId = 9;
  EXPECT_FALSE(s.selectedPlayerTarget(id));  // unknown to the scene
  EXPECT_EQ(id, 77);
}

}  // namespace
}  // namespace vantrel_app
