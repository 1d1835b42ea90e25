// The world input's rules: zoom and pitch clamps, the sensitivity table, the
// cursor kinds, the stick's dead zone, the keyboard axes and the camera follow.
#include "app/world/world_input_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel_app;

TEST(WorldInputRules, ZoomStepsAndClamps) {
  EXPECT_FLOAT_EQ(55.0f - wheelDistance(55.0f, 3.0f), 24.0f);
  EXPECT_FLOAT_EQ(55.0f - wheelZoomDistance(55.0f, 3.0f), 31.5f);
  EXPECT_FLOAT_EQ(wheelDistance(55.0f, -3.0f), 79.0f);  // negative steps move out
  EXPECT_FLOAT_EQ(wheelDistance(15.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(wheelDistance(185.0f, -3.0f), 190.0f);
  EXPECT_FLOAT_EQ(wheelZoomDistance(12.0f, 1.0f), 10.0f);
  EXPECT_FLOAT_EQ(wheelZoomDistance(189.0f, -1.0f), 190.0f);
}

TEST(WorldInputRules, PitchClampIsWiderDownwardsWhileFlying) {
  EXPECT_FLOAT_EQ(clampPitch(-0.5f, false), -0.25f);
  EXPECT_FLOAT_EQ(clampPitch(-0.5f, true), -0.5f);
  EXPECT_FLOAT_EQ(clampPitch(-2.0f, true), -1.0f);
  EXPECT_FLOAT_EQ(clampPitch(2.0f, true), 1.3f);
  EXPECT_FLOAT_EQ(clampPitch(0.2f, false), 0.2f);
}

TEST(WorldInputRules, SensitivityTableAndPixelScales) {
  const std::pair<int, float> cases[] = {{-3, 0.5f}, {0, 0.5f},  {1, 1.0f},  {5, 3.0f},
                                         {6, 0.25f}, {8, 1.25f}, {42, 1.25f}};
  for (auto [setting, factor] : cases) EXPECT_FLOAT_EQ(cameraSensitivityFactor(setting), factor) << setting;
  EXPECT_FLOAT_EQ(pixelsPerDpOf(2.5f, 100, 100), 2.5f);
  EXPECT_FLOAT_EQ(pixelsPerDpOf(0.0f, 1440, 720), 2.0f);
  EXPECT_FLOAT_EQ(pixelsPerDpOf(0.0f, 200, 300), 1.0f);
  EXPECT_FLOAT_EQ(desktopPixelScaleOf(2.0f, 0.0f), 2.0f);
  EXPECT_FLOAT_EQ(desktopPixelScaleOf(2.0f, 4.0f), 0.5f);
  EXPECT_FLOAT_EQ(desktopPixelScaleOf(0.001f, 1.0f), 0.01f);
}

TEST(WorldInputRules, CursorKindTable) {
  EXPECT_EQ(cursorKindOf(true, true, true, 1), kCursorItemUse);
  EXPECT_EQ(cursorKindOf(false, true, true, 1), kCursorTargetPending);
  EXPECT_EQ(cursorKindOf(false, false, true, 1), kCursorDefault);
  EXPECT_EQ(cursorKindOf(false, false, false, 4), kCursorPickUp);

  HoverHit mob;
  mob.entity = true;
  mob.hitPoints = 50;
  mob.maximum = 100;
  HoverHit deadMob = mob;
  deadMob.hitPoints = 0;
  HoverHit npc;
  npc.entity = true;
  HoverHit player;
  player.entity = true;
  player.player = true;
  player.hitPoints = 10;
  HoverHit hostile = player;
  hostile.hostilePlayer = true;
  HoverHit warFoe = player;
  warFoe.fortressWar = true;
  warFoe.hostilityAnswer = 2;
  HoverHit warAlly = warFoe;
  warAlly.partyMember = true;
  HoverHit warUnanswered = hostile;
  warUnanswered.fortressWar = true;
  HoverHit drop;
  drop.drop = true;
  drop.entity = true;
  HoverHit object;
  object.worldObject = true;
  HoverHit other;
  other.worldTarget = true;
  struct Case {
    const char* name;
    HoverHit hit;
    int modifiers;
    int kind;
  };
  const Case cases[] = {
      {"nothing", HoverHit{}, 0, kCursorDefault},
      {"drop first", drop, 0, kCursorPickUp},
      {"world object", object, 0, kCursorTalk},
      {"other world target", other, 0, kCursorWorldTarget},
      {"living monster", mob, 0, kCursorAttack},
      {"dead monster", deadMob, 0, kCursorDefault},
      {"npc without hit points", npc, 0, kCursorTalk},
      {"friendly player", player, 0, kCursorDefault},
      {"friendly player with Alt", player, 4, kCursorForcedAttack},
      {"hostile player", hostile, 0, kCursorAttack},
      {"fortress war foe", warFoe, 0, kCursorAttack},
      {"fortress war party member", warAlly, 0, kCursorDefault},
      {"fortress war without an answer", warUnanswered, 0, kCursorAttack},
  };
  for (const Case& c : cases) EXPECT_EQ(hoverCursorKind(c.hit, c.modifiers), c.kind) << c.name;
}

TEST(WorldInputRules, StickDeadZoneAndHeading) {
  EXPECT_FALSE(stickHeadingOf(0, -14, 100).has);  // inside 15 %
  const StickHeading up = stickHeadingOf(0, -15, 100);
  ASSERT_TRUE(up.has);
  EXPECT_NEAR(up.angle, 0.0f, 1e-6);
  EXPECT_NEAR(up.magnitude, 0.0f, 1e-6);
  const StickHeading right = stickHeadingOf(200, 0, 100);  // beyond the radius: full
  EXPECT_NEAR(right.angle, float(M_PI / 2), 1e-6);
  EXPECT_FLOAT_EQ(right.magnitude, 1.0f);
  EXPECT_NEAR(stickHeadingOf(0, 57.5f, 100).magnitude, 0.5f, 1e-6);
  EXPECT_FALSE(stickHeadingOf(10, 10, 0).has);
}

TEST(WorldInputRules, KeyAxesReportChangesOnly) {
  KeyAxes axes;
  EXPECT_FALSE(axes.update());
  axes.left = 1;
  EXPECT_TRUE(axes.update());
  EXPECT_FLOAT_EQ(axes.x, -1.0f);
  axes.right = 1;  // both held cancel out
  EXPECT_TRUE(axes.update());
  EXPECT_FLOAT_EQ(axes.x, 0.0f);
  EXPECT_FALSE(axes.update());
  axes.forward = 1;
  EXPECT_TRUE(axes.update());
  EXPECT_FLOAT_EQ(axes.y, 1.0f);
}

TEST(WorldInputRules, FollowCameraTurnsBehindTheWalk) {
  const double ease = 1.0 - std::exp(-2.2 * 0.5);
  // Walking along +z (speed 20): the target yaw is 0, which puts the arm behind the walk.
  EXPECT_NEAR(followYaw(0.5, 0, 10, 0.5, false), 0.5 - 0.5 * ease, 1e-9);
  // A turn of 90 degrees while steering is left alone; without steering it eases in.
  EXPECT_DOUBLE_EQ(followYaw(M_PI / 2, 0, 10, 0.5, true), M_PI / 2);
  EXPECT_NEAR(followYaw(M_PI / 2, 0, 10, 0.5, false), M_PI / 2 * (1 - ease), 1e-9);
  // 60 degrees while steering is within the 72-degree limit.
  EXPECT_NE(followYaw(M_PI / 3, 0, 10, 0.5, true), M_PI / 3);
  // Too slow (3 units/s) and too fast (a teleport) do nothing; no time neither.
  EXPECT_DOUBLE_EQ(followYaw(0.5, 0, 1.5, 0.5, false), 0.5);
  EXPECT_DOUBLE_EQ(followYaw(0.5, 0, 300, 0.5, false), 0.5);
  EXPECT_DOUBLE_EQ(followYaw(0.5, 0, 10, 0.0, false), 0.5);
  // The shorter way round across +-pi.
  EXPECT_GT(followYaw(3.0, -0.5, -10, 0.5, false), 3.0);
}
