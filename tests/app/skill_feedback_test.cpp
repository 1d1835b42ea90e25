// Skill cool-down groups and the point lights of skill effects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/world/feedback/skill_cooldown_groups.h"
#include "app/world/feedback/skill_lights.h"

namespace {

using vantrel_app::SkillCooldownGroups;
using vantrel_app::SkillLights;

TEST(SkillCooldownGroups, RegistrationKeepsTheLargerGroup) {
  SkillCooldownGroups groups;
  groups.add("SKILL_A", 3, 1.0);
  groups.add("SKILL_A", 5, 1.0);
  groups.add("SKILL_A", 0, 1.0);
  EXPECT_EQ(groups.groupKey("SKILL_A"), "group:5");
  groups.add("SKILL_NEG", -7, 1.0);  // a new entry starts at group 0, the larger one
  EXPECT_EQ(groups.groupKey("SKILL_NEG"), "");
  groups.add("SKILL_ZERO_CD", 4, 0.0);
  groups.add("SKILL_NAN_CD", 4, std::nan(""));
  groups.add("", 4, 1.0);
  EXPECT_EQ(groups.entries().size(), 2u);
  EXPECT_EQ(groups.groupKey("SKILL_ZERO_CD"), "");
}

TEST(SkillCooldownGroups, EffectiveEnd) {
  SkillCooldownGroups groups;
  groups.add("SKILL_GROUPED", 2, 1.0);
  groups.add("SKILL_GLOBAL_ONLY", 0, 1.0);
  const std::map<std::string, double> ends = {{"SKILL_GROUPED", 10},
                                              {"group:2", 25},
                                              {"cooltime", 12},
                                              {"SKILL_GLOBAL_ONLY", 3},
                                              {"SKILL_UNLISTED", 4}};
  struct Case {
    const char* code;
    double end;
  };
  const Case cases[] = {
      {"SKILL_GROUPED", 25},      // own 10, group 25, global 12
      {"SKILL_GLOBAL_ONLY", 12},  // no group key, still the global one
      {"SKILL_UNLISTED", 4},      // only its own end
      {"SKILL_NOTHING", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(groups.cooldownOf(ends, c.code), c.end) << c.code;
  EXPECT_EQ(groups.groupKey("SKILL_GLOBAL_ONLY"), "");
}

vantrel::fx::SkillLightDef pointLight(double durationMs, double radius = 300) {
  vantrel::fx::SkillLightDef def;
  def.kind = "POINT";
  def.color = {9, 255, 51, 0};
  def.duration = durationMs;
  def.radius = radius;
  return def;
}

TEST(SkillLights, PlacesAndReplacesTheLightClosestToGoingOut) {
  SkillLights lights;
  std::vector<SkillLights::Light> lit;
  ASSERT_TRUE(lights.add(pointLight(1000), {1, 2, 3}));
  ASSERT_TRUE(lights.add(pointLight(500), {4, 5, 6}));
  lights.active(lit);
  ASSERT_EQ(lit.size(), 2u);
  EXPECT_FLOAT_EQ(lit[0].color[0], 1.0f);
  EXPECT_FLOAT_EQ(lit[0].color[1], 0.2f);
  EXPECT_FLOAT_EQ(lit[0].color[2], 0.0f);
  EXPECT_FLOAT_EQ(lit[0].intensity, 2.0f);
  EXPECT_FLOAT_EQ(lit[0].radius, 300.0f);

  ASSERT_TRUE(lights.add(pointLight(2000, 50), {7, 8, 9}));  // replaces the 0.5 s light
  lights.active(lit);
  ASSERT_EQ(lit.size(), 2u);
  EXPECT_FLOAT_EQ(lit[0].position[0], 1.0f);
  EXPECT_FLOAT_EQ(lit[1].position[0], 7.0f);
  EXPECT_FLOAT_EQ(lit[1].radius, 50.0f);

  lights.clear();
  lights.active(lit);
  EXPECT_TRUE(lit.empty());
  ASSERT_TRUE(lights.add(pointLight(100), {0, 0, 0}));  // equal (off) slots: the first
  EXPECT_GT(lights.slots()[0].remaining, 0.0f);
  EXPECT_FLOAT_EQ(lights.slots()[1].remaining, 0.0f);
}

TEST(SkillLights, Refusals) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  SkillLights lights;
  vantrel::fx::SkillLightDef spot = pointLight(1000);
  spot.kind = "SPOT";
  EXPECT_FALSE(lights.add(spot, {0, 0, 0}));
  EXPECT_FALSE(lights.add(pointLight(1000, nan), {0, 0, 0}));
  EXPECT_FALSE(lights.add(pointLight(nan), {0, 0, 0}));
  EXPECT_FALSE(lights.add(pointLight(inf), {0, 0, 0}));
  EXPECT_FALSE(lights.add(pointLight(1000, -inf), {0, 0, 0}));
  lights.enabled = false;
  EXPECT_FALSE(lights.add(pointLight(1000), {0, 0, 0}));
  std::vector<SkillLights::Light> lit;
  lights.active(lit);
  EXPECT_TRUE(lit.empty());

  lights.enabled = true;
  ASSERT_TRUE(lights.add(pointLight(1e300, 1e300), {0, 0, 0}));  // huge but finite: stays finite
  lights.step(0.5f);
  lights.active(lit);
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_TRUE(std::isfinite(lit[0].intensity));
  EXPECT_TRUE(std::isfinite(lit[0].radius));
}

TEST(SkillLights, FadesToExactlyZero) {
  SkillLights lights;
  std::vector<SkillLights::Light> lit;
  ASSERT_TRUE(lights.add(pointLight(0), {0, 0, 0}));  // 0 ms: one step of 0.001 s
  lights.active(lit);
  EXPECT_EQ(lit.size(), 1u);
  lights.step(1.0f / 60);
  lights.active(lit);
  EXPECT_TRUE(lit.empty());
  EXPECT_EQ(lights.slots()[0].light.intensity, 0.0f);

  ASSERT_TRUE(lights.add(pointLight(1000), {0, 0, 0}));
  lights.step(0.25f);
  EXPECT_FLOAT_EQ(lights.slots()[0].light.intensity, 1.5f);
  lights.step(0.5f);
  EXPECT_FLOAT_EQ(lights.slots()[0].light.intensity, 0.5f);
  lights.step(0.25f);
  EXPECT_EQ(lights.slots()[0].light.intensity, 0.0f);
  lights.active(lit);
  EXPECT_TRUE(lit.empty());
}

}  // namespace
