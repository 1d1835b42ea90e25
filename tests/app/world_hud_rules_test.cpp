// The HUD frame data the scene computes: the arrow modes, the cast bar's
// precedence and fallbacks, and the job suit countdown notices.
#include "app/world/world_hud_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel_app;

TEST(WorldHudRules, ArrowModes) {
  ArrowInputs none;
  const ArrowState hidden = movementArrow(none);
  EXPECT_FALSE(hidden.shown);
  EXPECT_EQ(hidden.mode, 0);

  ArrowInputs held;
  held.joystickHeld = true;
  held.joystickDx = 3;
  held.joystickDy = -4;
  held.joystickFloating = true;
  ArrowState s = movementArrow(held);
  EXPECT_TRUE(s.shown && s.floating);
  EXPECT_EQ(s.mode, 1);
  EXPECT_FLOAT_EQ(s.dx, 3);
  held.joystickOverHud = true;
  EXPECT_EQ(movementArrow(held).mode, 2);

  // The pointer walk wins over an auto-walk heading; east is +x.
  ArrowInputs walk;
  walk.autoWalk = true;
  walk.autoWalkDegrees = 180;
  walk.length = 10;
  s = movementArrow(walk);
  EXPECT_NEAR(s.dy, 10.0f, 1e-5);
  EXPECT_EQ(s.mode, 0);
  walk.pointerWalk = true;
  walk.pointerWalkRadians = M_PI / 2;
  s = movementArrow(walk);
  EXPECT_NEAR(s.dx, 10.0f, 1e-5);
  EXPECT_NEAR(s.dy, 0.0f, 1e-5);
  EXPECT_EQ(s.mode, 3);
  EXPECT_FALSE(s.floating);
}

TEST(WorldHudRules, CastBarPrecedence) {
  const std::string key = "ui.UIIT_CTL_WNETWORK_FRPVP";
  CastSources both;
  both.capeProgress = 0.25;
  both.capeText = key;  // untranslated
  both.itemUseProgress = 0.5;
  both.itemName = "Scroll";
  CastBar bar = castBar(both, key);
  EXPECT_EQ(bar.caption, "Free battle cape");
  EXPECT_DOUBLE_EQ(bar.progress, 0.25);

  CastSources scroll;
  scroll.itemUseProgress = 0.5;
  bar = castBar(scroll, key);
  EXPECT_EQ(bar.caption, "Return Scroll");
  EXPECT_DOUBLE_EQ(bar.progress, 0.5);

  CastSources pole;
  pole.holdsPole = true;
  pole.poleText = "Install";
  pole.poleSeconds = -3;
  pole.poleProgress = 0.7;
  bar = castBar(pole, key);
  EXPECT_EQ(bar.caption, "Install -3s");
  EXPECT_DOUBLE_EQ(bar.progress, 0.7);

  // A pole while an item use runs: the item use.
  pole.itemUseProgress = 0.1;
  pole.itemName = "Ring";
  EXPECT_EQ(castBar(pole, key).caption, "Ring");
  EXPECT_LT(castBar(CastSources{}, key).progress, 0.0);
}

TEST(WorldHudRules, JobSuitCountdownAnnouncesFiveToOne) {
  int announced = -1;
  std::vector<int> notices;
  for (double elapsedMs = 0; elapsedMs <= 5000; elapsedMs += 100) {
    const int s = jobSuitCountdown(true, elapsedMs / 5000.0, 5000.0, announced);
    if (s > 0) notices.push_back(s);
  }
  EXPECT_EQ(notices, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(jobSuitCountdown(false, -1.0, 0.0, announced), 0);
  EXPECT_EQ(announced, -1);
}
