// Layout maths: metrics, frames, the HUD rectangles and the placement searches.
#include <gtest/gtest.h>

#include <cmath>

#include "game/text/layout.h"

namespace vantrel::game {
namespace {

void expectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

TEST(Layout, MetricsFramesAndBoxes) {
  const LayoutMetrics full = uiMetrics(1920, 1080, {}, 0);
  EXPECT_NEAR(full.scale, 1080.0 / 412, 1e-5);
  EXPECT_NEAR(full.scale, 2.62, 0.01);
  EXPECT_EQ(uiMetrics(400, 300, {}, 0).scale, 1);
  EXPECT_EQ(uiMetrics(4000, 2000, {}, 0).scale, 4);
  const LayoutMetrics insets = uiMetrics(1000, 500, {40, 20, -10, 60}, 2);
  EXPECT_EQ(insets.width, 500);
  EXPECT_EQ(insets.insetLeft, 20);
  EXPECT_EQ(insets.insetTop, 10);
  EXPECT_EQ(insets.safeWidth, 480);  // a negative inset counts as 0
  EXPECT_EQ(insets.safeHeight, 210);

  expectRect(sheetFrameRect(800, 600, 0, 0, 320, 0.9f), {40, 45, 720, 510}, "compact");
  expectRect(sheetFrameRect(1920, 1080, 0, 0, 320, 0.9f), {480, 240, 960, 600}, "wide");
  EXPECT_FLOAT_EQ(roundToFraction(10.3f, 2), 10.5f);

  expectRect(noticeBoxRect({0, 0, 1000, 600}, 50, 30), {350, 86, 300, 92}, "centred notice");
  expectRect(noticeBoxRect({0, 0, 200, 600}, 0, 0), {8, 6, 184, 92}, "narrow notice");
  expectRect(sideBoxRect({10, 20, 1000, 100}), {646, 24, 360, 120}, "side box");
}

TEST(Layout, IconGrid) {
  EXPECT_EQ(iconGridColumns(1, 1), 4);
  EXPECT_EQ(iconGridColumns(100000, 1), 18);
  EXPECT_EQ(iconGridColumns(224, 1), 11);  // (224 / 0.94 + 1) / 21 = 11.4
  EXPECT_EQ(iconGridRows(0, 0, 5), 0);
  EXPECT_EQ(iconGridRows(6, 1, 5), 3);
  EXPECT_EQ(iconGridRows(-3, 4, 0), 4);
  const Offset cell = iconCellOffset(7, 5, 1);
  EXPECT_NEAR(cell.x, 2 * 21 * 0.94, 1e-4);
  EXPECT_NEAR(cell.y, 2 * 27 * 0.94, 1e-4);
}

TEST(Layout, HudScaleAndElements) {
  // A small screen never goes below 0.7; a factor of 2 is taken as 1.1.
  EXPECT_FLOAT_EQ(hudMetrics(uiMetrics(320, 240, {}, 1), 0).scale, 0.7f);
  LayoutMetrics big = uiMetrics(2000, 1000, {}, 1);
  big.hudScaleFactor = 2;
  EXPECT_FLOAT_EQ(hudMetrics(big, 0).scale, 1.1f);
  big.hudScaleFactor = 0;
  EXPECT_FLOAT_EQ(hudMetrics(big, 0).scale, 0.85f);

  LayoutMetrics m = uiMetrics(1400, 800, {}, 1);
  m.hudScaleFactor = 1;
  const HudMetrics hud = hudMetrics(m, 6);
  const float s = hud.scale;
  ASSERT_FLOAT_EQ(s, 1);
  const float c = 800 * 0.20859534f / 132;  // minimap unit within [0.592308, 1]
  EXPECT_NEAR(hud.minimapUnit, std::min(c, 1.0f), 1e-5);
  expectRect(*hud.find("plate"), {4, 4, 224, 60}, "plate");
  expectRect(*hud.find("target"), {700 - 92, 0, 184, 48}, "target");
  expectRect(*hud.find("attack"), {1400 - 8 - 84, 800 - 10 - 84, 84, 84}, "attack");
  expectRect(*hud.find("slot5"), {1392 - 236, 790 - 110, 44, 44}, "slot5");
  EXPECT_FALSE(hud.find("slot6").has_value());
  expectRect(*hud.find("ctx2"), {1392 - 244, 790 - 214, 48, 48}, "ctx2");
  expectRect(*hud.find("joystick"), {28, 776 - 132, 120, 120}, "joystick");
  expectRect(*hud.find("chatbox"), {208, 776 - 56, 288, 56}, "chatbox");
  EXPECT_FLOAT_EQ(hud.chatRightLimit, 1400 - 352);
  EXPECT_FALSE(hud.find("nothing").has_value());
  // The lifted context row and the shifted buff grid.
  m.liftContextRow = 1;
  m.shiftBuffGrid = 1;
  const HudMetrics lifted = hudMetrics(m, 0);
  expectRect(*lifted.find("ctx2"), {1392 - 244, 790 - 256, 48, 48}, "lifted ctx2");
  expectRect(iconGridRect(lifted, 2), {4 + 24, 68 + 4, (10 * 21 + 20) * 0.94f, (27 + 24) * 0.94f},
             "buff grid");
  EXPECT_EQ(iconGridRect(lifted, 0).w, 0);
  // Party frames: seven rows of 176 dp fit at full scale here.
  EXPECT_FLOAT_EQ(hud.partyScale, 1);
  EXPECT_FLOAT_EQ(hud.partyRowPitch, 44);

  const MinimapDock dock = minimapDockRects(hud, true, false);
  const Rect map = *hud.find("minimap");
  EXPECT_NEAR(dock.dock.x + dock.dock.w / 2, map.x + map.w / 2, 1e-3);
  EXPECT_NEAR(dock.channelBox.y, map.y + map.h + 3 + 24 + 3, 1e-3);
  EXPECT_NEAR(dock.questTop, std::max(115.0f, 6 + std::ceil(132 * hud.minimapUnit) + 48), 1e-3);
  EXPECT_NEAR(minimapDockRects(hud, true, true).questTop,
              std::max(115.0f, 6 + std::ceil(132 * hud.minimapUnit)), 1e-3);
}

TEST(Layout, ScaleStepsAndSolidRects) {
  EXPECT_EQ(scaleSteps(1), (ScaleSteps{1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}));
  EXPECT_EQ(scaleSteps(4), (ScaleSteps{0.88f, 0.8f, 0.7f, 0.6f, 0.5f}));
  EXPECT_EQ(scaleSteps(6), (ScaleSteps{0.76f, 0.7f, 0.6f, 0.5f}));
  EXPECT_EQ(scaleSteps(8), (ScaleSteps{0.66f, 0.6f, 0.5f}));
  const Edges rects[] = {{0, 0, 10, 10}, {5, 5, 5, 9}, {0, 3, 1, 2}, {1, 1, 2, 2}};
  EXPECT_EQ(solidRects(rects), (std::vector<Edges>{{0, 0, 10, 10}, {1, 1, 2, 2}}));
}

// A HUD column of 300 dp below the buffs, with obstacles in the three lists.
StackedPanelRequest partyScene(int rows) {
  StackedPanelRequest q;
  q.rows = rows;
  q.preferredX = 4;
  q.preferredTop = 100;
  q.upperTop = 60;
  q.bottomLimit = 400;
  q.outerRight = 300;
  q.preferredRight = 200;
  q.baseScale = 1;
  q.allowFewerRows = true;
  return q;
}

TEST(Layout, PartyFramesPlacement) {
  // Free room: all rows at the first scale, at the preferred spot.
  StackedPanelRequest q = partyScene(2);
  Placement p = placeStackedPanel(q);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.left, 4);
  EXPECT_EQ(p.top, 100);
  EXPECT_EQ(p.scale, 1);
  EXPECT_EQ(p.bottom - p.top, 84);
  EXPECT_EQ(p.rowsShown, -1);
  EXPECT_EQ(placementRank(p), 100);

  // A narrow obstacle left of 126 dp is stepped past; a wide one ends the row.
  q.obstacles[0] = {{0, 0, 20, 400}};
  p = placeStackedPanel(q);
  EXPECT_EQ(p.left, 20);
  q.obstacles[0] = {{0, 100, 200, 150}};
  p = placeStackedPanel(q);
  EXPECT_EQ(p.left, 4);
  EXPECT_EQ(p.top, 150);

  // Seven rows: the second list blocks everything, and below 100 the first
  // leaves 140 dp, less than the smallest panel (152). The third stage drops
  // the second list and starts again from the upper top.
  q = partyScene(7);
  q.obstacles[1] = {{0, 0, 300, 400}};
  q.obstacles[0] = {{0, 240, 300, 400}};
  p = placeStackedPanel(q);
  ASSERT_TRUE(p.found);
  EXPECT_FALSE(p.fewerRows);
  EXPECT_EQ(p.top, 60);
  EXPECT_EQ(p.scale, 0.5f);  // 0.66 (201 dp) and 0.6 (183 dp) are too tall for 60..240

  // Only fewer rows fit: the first list leaves 60 dp of height.
  q = partyScene(3);
  q.obstacles[0] = {{0, 0, 300, 100}, {0, 160, 300, 400}};
  p = placeStackedPanel(q);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.fewerRows, 1);
  EXPECT_EQ(p.rowsShown, 2);  // two rows at 0.7 are 59 dp high
  EXPECT_EQ(p.rowsLeftOut, 1);
  EXPECT_EQ(p.rows, 3);
  EXPECT_EQ(p.scale, 0.7f);
  EXPECT_EQ(placementRank(p), 300 * 10000 + 1 * 10'000'000 + 2 * 1'000'000'000.0 + 100);

  // Nothing fits and fewer rows are not allowed: forced to the preferred spot
  // at the smallest step, ranked infinitely high.
  q.allowFewerRows = false;
  q.obstacles[0] = {{0, 0, 300, 400}};
  p = placeStackedPanel(q);
  EXPECT_TRUE(p.forced);
  EXPECT_EQ(p.left, 4);
  EXPECT_EQ(p.top, 100);
  EXPECT_EQ(p.scale, 0.5f);
  EXPECT_TRUE(std::isinf(placementRank(p)));
}

TEST(Layout, PartyFramesTryTheCandidateScalesGiven) {
  // The HUD hands its own candidates (already times its scale): the first that
  // fits wins, and the forced spot takes the last.
  StackedPanelRequest q = partyScene(2);
  q.scales = {0.75f, 0.4f};
  Placement p = placeStackedPanel(q);
  ASSERT_TRUE(p.found);
  EXPECT_FLOAT_EQ(p.scale, 0.75f);
  EXPECT_EQ(p.right - p.left, std::ceil(122 * 0.75f));
  q.obstacles[0] = {{0, 0, 300, 400}};
  q.allowFewerRows = false;
  p = placeStackedPanel(q);
  EXPECT_EQ(p.forced, 1);
  EXPECT_FLOAT_EQ(p.scale, 0.4f);
}

TEST(Layout, PlacementCacheKeepsAStillGoodSpot) {
  StackedPanelRequest q = partyScene(2);
  PlacementCache cache;
  EXPECT_FALSE(cache.reuse(q, nullptr));
  q.obstacles[0] = {{0, 100, 200, 150}};
  const Placement lower = placeStackedPanel(q);  // at 150
  cache.store(lower, q);
  // The obstacle is gone: the new candidate at 100 ranks better, so the
  // stored one is dropped; without a candidate it is kept.
  q.obstacles[0].clear();
  const Placement higher = placeStackedPanel(q);
  EXPECT_LT(placementRank(higher), placementRank(lower));
  EXPECT_FALSE(cache.reuse(q, &higher));
  ASSERT_TRUE(cache.reuse(q, nullptr));
  EXPECT_EQ(cache.reuse(q, nullptr)->top, 150);
  // An equal candidate keeps it; an obstacle over it, another row count, another
  // preferred spot or a forced placement do not.
  EXPECT_TRUE(cache.reuse(q, &lower));
  q.obstacles[2] = {{0, 160, 10, 170}};
  EXPECT_FALSE(cache.reuse(q, nullptr));
  q.obstacles[2].clear();
  q.rows = 3;
  EXPECT_FALSE(cache.reuse(q, nullptr));
  q.rows = 2;
  q.preferredX = 6;
  EXPECT_FALSE(cache.reuse(q, nullptr));
  Placement forced = lower;
  forced.forced = 1;
  cache.store(forced, q);
  EXPECT_FALSE(cache.reuse(q, nullptr));
}

TEST(Layout, MenuBoxAndChatBox) {
  MenuBoxRequest q;
  q.scale = 1;
  q.height = 100;
  q.areaWidth = 1200;
  q.areaHeight = 800;
  q.margin = 8;
  q.anchor = {1000, 10, 190, 190};
  q.gap = 4;
  // Nothing in the way but the anchor: the preferred spot (826) would touch it
  // within the margin, so the nearest candidate left of it wins (8 + 81 x 10).
  Rect box = placeMenuBox(q);
  EXPECT_EQ(box.x, 818);
  EXPECT_EQ(box.y, 10);
  q.margin = 2;
  EXPECT_EQ(placeMenuBox(q).x, 1000 - 4 - 170);  // with a margin below the gap it fits as preferred
  q.margin = 8;
  // An avoided element there: the box moves to the nearest free spot.
  q.avoid = {{700, 0, 300, 150}};
  box = placeMenuBox(q);
  EXPECT_GE(box.y - 8, 150);
  EXPECT_EQ(box.w, 170);
  EXPECT_LE(box.x + box.w + 8, 1000);

  LayoutMetrics m = uiMetrics(1400, 800, {}, 1);
  m.hudScaleFactor = 1;
  const HudMetrics hud = hudMetrics(m, 0);
  const Rect anchor = *hud.find("chatbox");
  const ChatBoxMetrics free = chatBoxMetrics(hud, anchor, std::nullopt);
  EXPECT_EQ(free.box.x, 4);                 // the usable area's left edge
  EXPECT_EQ(free.box.w, 540);               // capped
  EXPECT_EQ(free.box.h, 360);               // 0.66 x 800 clamped
  EXPECT_EQ(free.box.y + free.box.h, 796);  // the usable area's bottom
  EXPECT_EQ(free.textSize, 44);
  EXPECT_EQ(free.tabWidth, 72);
  EXPECT_TRUE(free.tabColumn);
  EXPECT_EQ(free.input.h, 48);
  EXPECT_EQ(free.input.y + free.input.h, free.box.y + free.box.h - 8);
  const ChatBoxMetrics docked = chatBoxMetrics(hud, {100, 500, 250, 56}, 600.0f);
  EXPECT_EQ(docked.box.x, 108);
  EXPECT_EQ(docked.box.w, 234);
  EXPECT_EQ(docked.box.y + docked.box.h, 594);
  EXPECT_EQ(docked.box.h, 90);  // at most bottom - (anchor top + 4)
  EXPECT_EQ(docked.tabWidth, 56);
  EXPECT_FALSE(docked.tabColumn);
  EXPECT_GE(docked.messages.w, 40);
}

}  // namespace
}  // namespace vantrel::game
