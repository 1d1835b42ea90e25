// The world map view state: the fit of the view to the field map, an area
// map or a floor; the projection and its inverse; the pan and click protocol;
// the small geometry helpers; and the world map data lookups it relies on.
#include "ui/src/integration/world_map_state.h"

#include <gtest/gtest.h>

#include "game/model/social/fortress_icon_box.h"

namespace vantrel::ui::test {
namespace {

// One area map (id 5), one floor (id 2001) of dungeon 3 with a basement
// below it (2002), and two stairs.
WorldMapData worldMapStateData() {
  WorldMapData data;
  AreaRecord area;
  area.id = 5;
  area.kind = 1;
  area.imageWidth = 300;
  area.imageHeight = 200;
  area.mapWidth = 300;
  area.mapHeight = 200;
  area.x0 = 100;
  area.y0 = 80;
  area.x1 = 110;
  area.y1 = 90;
  area.tileSet = 2;
  area.tileColumns = 3;
  area.tileRows = 2;
  data.addArea(area);
  AreaRecord flat = area;  // no height: unusable
  flat.id = 6;
  flat.y1 = flat.y0;
  data.addArea(flat);
  FloorRecord floor;
  floor.id = 2001;
  floor.dungeonId = 3;
  floor.floor = 1;
  floor.tileColumns = 4;
  floor.tileRows = 3;
  floor.width = 400;
  floor.height = 300;
  floor.regionXMin = 10;
  floor.regionYMax = 20;
  floor.regionXMax = 13;
  floor.regionYMin = 18;
  floor.tileScale = 100.0f / 256;
  floor.tileSize = 100;
  floor.marginLeft = 10;
  floor.marginTop = 20;
  floor.marginRight = 30;
  floor.marginBottom = 40;
  data.floors.push_back(floor);
  FloorRecord basement = floor;
  basement.id = 2002;
  basement.floor = 2;
  basement.numbering = 'B';
  data.floors.push_back(basement);
  FloorRecord zero = floor;  // no pixels per unit: unusable
  zero.id = 2003;
  zero.floor = 3;
  zero.tileSize = 0;
  data.floors.push_back(zero);
  data.links.push_back({3, 1, 0, 0, 0, 3, 2, false});
  data.links.push_back({3, 2, 0, 0, 0, 3, 1, false});
  return data;
}

class WorldMapStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = WorldMapState{};
    state.data = &data;
    state.viewWidth = 600;
    state.viewHeight = 400;
  }
  WorldMapData data = worldMapStateData();
  WorldMapState state;
};

TEST_F(WorldMapStateTest, FieldMapCentreIsClampedToTheBounds) {
  struct Case {
    const char* name;
    float zoom;
    bool known;
    double x, y;
    double centreX, centreY;
  } cases[] = {
      {"middle at zoom 32", 32, false, 0, 0, 112, 92},
      {"player near the west edge", 32, true, 47, 71, 55.375, 76.25},
      {"player near the north-east", 32, true, 178, 114, 168.625, 107.75},
      {"zoom 2: wider than the bounds", 2, true, 60, 80, 112, 92},
  };
  for (const Case& c : cases) {
    state.zoom = c.zoom;
    state.known = c.known;
    state.x = c.x;
    state.y = c.y;
    state.fitView();
    EXPECT_FALSE(state.fit.valid) << c.name;
    EXPECT_DOUBLE_EQ(state.fit.centreX, c.centreX) << c.name;
    EXPECT_DOUBLE_EQ(state.fit.centreY, c.centreY) << c.name;
  }
  // A panned centre (recentre clear) is clamped and written back.
  state.zoom = 32;
  state.recentre = false;
  state.centreX = 10;
  state.centreY = 200;
  state.fitView();
  EXPECT_DOUBLE_EQ(state.centreX, 55.375);
  EXPECT_DOUBLE_EQ(state.centreY, 107.75);
}

TEST_F(WorldMapStateTest, LayersFallBackToTheFieldMapWhenUnknownOrUnusable) {
  struct Case {
    const char* name;
    int layer;
    bool currentFloor;
    int layerAfter;
    bool valid;
  } cases[] = {
      {"unknown id 1500", 1500, false, -1, false},
      {"99999 without a current floor", 99999, false, 99999, false},
      {"99999 with one", 99999, true, 99999, true},
      {"area map", 5, false, 5, true},
      {"area of no height", 6, false, -1, false},
      {"floor", 2001, false, 2001, true},
      {"floor without pixels per unit", 2003, false, -1, false},
  };
  for (const Case& c : cases) {
    state.currentFloor = c.currentFloor ? data.floors[0] : FloorRecord{};
    if (c.currentFloor) state.currentFloor.id = 99999;
    state.selectLayer(c.layer);
    state.fitView();
    EXPECT_EQ(state.layer, c.layerAfter) << c.name;
    EXPECT_EQ(state.fit.valid, c.valid) << c.name;
    EXPECT_EQ(state.fit.hasLayer(), c.valid) << c.name;
    if (c.valid) {
      EXPECT_EQ(state.fit.layerId(), c.layer) << c.name;
    }
  }
}

TEST_F(WorldMapStateTest, FitsPanLayersWithinTheirPictures) {
  // An area map smaller than the view is centred.
  state.selectLayer(5);
  state.fitView();
  EXPECT_FLOAT_EQ(state.fit.panX, 150);
  EXPECT_FLOAT_EQ(state.fit.panY, 100);
  // Scaled to fit it fills the height: 400 / 200 = 2.
  state.fitAreaMap = true;
  state.selectLayer(5);
  state.fitView();
  EXPECT_FLOAT_EQ(state.layerZoom, 2);
  EXPECT_FLOAT_EQ(state.fit.drawnWidth, 600);
  EXPECT_FLOAT_EQ(state.fit.pixelScale(), 2);

  // A floor at zoom 3 (1200 x 900) is wider than the view: its pan stays within the margins.
  state.fitAreaMap = false;
  state.selectLayer(2001);
  state.layerZoom = 3;
  state.layerPanSet = true;
  state.layerPanX = 100;    // too far right: clamped to -marginLeft
  state.layerPanY = -5000;  // too far up: clamped to the bottom margin
  state.fitView();
  EXPECT_FLOAT_EQ(state.fit.panX, -30);
  EXPECT_FLOAT_EQ(state.fit.panY, 400 - 900 + 120);
  EXPECT_FLOAT_EQ(state.fit.scale, 300);
  // The player inside the floor is the focus.
  state.selectLayer(2001);
  state.layerZoom = 3;
  state.known = true;
  state.inDungeon = true;
  state.dungeonId = 2001;
  state.x = 12.5;
  state.y = 20;
  state.fitView();
  EXPECT_FLOAT_EQ(state.fit.panX, 300 - 2.5f * 300);  // 2.5 regions in at 300 dp each, under the middle
  // A floor smaller than the view is centred within its margins.
  state.selectLayer(2001);
  state.fitView();
  EXPECT_FLOAT_EQ(state.fit.panX, (600 - 360) / 2 - 10);
}

TEST_F(WorldMapStateTest, ToWorldUndoesToScreenOnEveryKindAndChangesAreCounted) {
  state.currentFloor = data.floors[0];
  state.currentFloor.id = 99999;
  for (int layer : {-1, 5, 2001, 99999}) {
    state.selectLayer(layer);
    state.layerZoom = 1.5f;
    state.fitView();
    for (auto [x, y] : {std::pair{100.0, 80.0}, std::pair{105.25, 87.5}, std::pair{12.5, 19.0}}) {
      const rml::Vector2f p = state.fit.toScreen(x, y);
      double bx = 0, by = 0;
      state.fit.toWorld(p.x, p.y, bx, by);
      EXPECT_NEAR(bx, x, 1e-3) << layer;
      EXPECT_NEAR(by, y, 1e-3) << layer;
    }
  }
  // The field map's projection puts the centre in the middle; y grows upwards.
  state.selectLayer(-1);
  state.fitView();
  EXPECT_EQ(state.fit.toScreen(112, 92), (rml::Vector2f{300, 200}));
  EXPECT_EQ(state.fit.toScreen(113, 93), (rml::Vector2f{332, 168}));
  // A floor contains the column and row beyond its last one.
  state.selectLayer(2001);
  state.fitView();
  EXPECT_TRUE(state.fit.contains(14, 21));
  EXPECT_FALSE(state.fit.contains(14.01, 21));
  // A fit that does not move leaves changeCount alone.
  const int count = state.changeCount;
  state.fitView();
  EXPECT_EQ(state.changeCount, count);
}

// Presses through the element's protocol: press at (100, 100), then moves.
class WorldMapPointerTest : public WorldMapStateTest {
 protected:
  void SetUp() override {
    WorldMapStateTest::SetUp();
    WorldMapState& s = worldMapState();
    s = WorldMapState{};
    s.data = &data;
    s.viewWidth = 600;
    s.viewHeight = 400;
    s.fitView();
  }
  void TearDown() override { worldMapState() = WorldMapState{}; }
  void press() {
    WorldMapPointer& p = worldMapState().pointer;
    p.pressed = true;
    p.dragged = false;
    p.threshold = 2;
    p.pressX = p.lastX = 100;
    p.pressY = p.lastY = 100;
  }
};

TEST_F(WorldMapPointerTest, SmallMovesAreClicksLargerOnesPanAndLockedPansNeverClick) {
  WorldMapState& s = worldMapState();
  struct Case {
    const char* name;
    float dx, dy;
    bool lock;
    bool dragged;
  } cases[] = {{"1 dp", 1, 0, false, false},
               {"3 dp", 3, 0, false, true},
               {"1 + 1.5 dp", 1, 1.5f, false, true},
               {"locked", 0, 0, true, true}};
  for (const Case& c : cases) {
    press();
    if (c.lock) worldMapLockPan(true, 3);
    worldMapPointerMove(100 + c.dx, 100 + c.dy);
    EXPECT_EQ(s.pointer.dragged, c.dragged) << c.name;
    worldMapPointerRelease();
    worldMapLockPan(false, 7);
    EXPECT_EQ(s.pointer.lockValue, 0);
  }
  // A pan of 64 dp right at zoom 32 moves the centre 2 units west.
  press();
  s.recentre = true;
  const double centre = s.fit.centreX;
  worldMapPointerMove(164, 100);
  EXPECT_FALSE(s.recentre);
  EXPECT_DOUBLE_EQ(s.centreX, centre - 2);
  // Moves without a press change nothing.
  worldMapPointerRelease();
  const int count = s.changeCount;
  worldMapPointerMove(300, 300);
  EXPECT_EQ(s.changeCount, count);
  // On a layer the pan starts from the fitted pan.
  s.selectLayer(5);
  s.fitView();
  press();
  worldMapPointerMove(110, 95);
  EXPECT_FLOAT_EQ(s.layerPanX, 160);
  EXPECT_FLOAT_EQ(s.layerPanY, 95);
}

TEST(WorldMapGeometry, BadgesRowsClosedAreaBoundsAndIconBoxes) {
  for (auto [n, width] : {std::pair{7, 12.0f}, {12, 16.0f}, {1234, 26.0f}, {0, 12.0f}, {-55, 16.0f}})
    EXPECT_FLOAT_EQ(mapBadgeWidth(n), width) << n;
  // Rows sit right of the point, kept 2 dp inside the view.
  EXPECT_EQ(mapListRowRect(3, 1, 100, 100, 600, 400), (rml::Rect{110, 67 + 22, 155, 22}));
  EXPECT_EQ(mapListRowRect(3, 0, 590, 5, 600, 400), (rml::Rect{443, 2, 155, 22}));
  EXPECT_EQ(mapListRowRect(3, 2, 0, 399, 600, 400), (rml::Rect{10, 332 + 44, 155, 22}));
  EXPECT_TRUE(isClosedArea(46, 84));
  EXPECT_FALSE(isClosedArea(58, 95));
  EXPECT_TRUE(isClosedArea(76.9, 70.9));
  EXPECT_FALSE(isClosedArea(60, 90));
  const WorldMapRect bounds = mapBounds({10, 10, 20, 20}, {{5, 12, 8, 30}}, {0x0F00 | 40});
  EXPECT_EQ(bounds.minX, 5);
  EXPECT_EQ(bounds.minY, 10);
  EXPECT_EQ(bounds.maxX, 41);
  EXPECT_EQ(bounds.maxY, 30);

  const game::FortressIconBox one = game::fortressIconBoxLayout(100, 50, 0);
  EXPECT_EQ(one.picture, "interface/worldmap/map/fort_worldmap_iconbox1");
  EXPECT_EQ(one.left, 86);
  EXPECT_EQ(one.width, 28);
  const game::FortressIconBox two = game::fortressIconBoxLayout(100, 50, 5);
  EXPECT_EQ(two.picture, "interface/worldmap/map/fort_worldmap_iconbox2");
  EXPECT_EQ(two.slots, 2);
  EXPECT_EQ(two.slotX[1], 78 + 6 + 16);
  EXPECT_EQ(two.slotY[0], 56);
}

TEST(WorldMapDataLookups, AreasFloorsStairsAndTheirDirections) {
  WorldMapData data = worldMapStateData();
  AreaRecord again = data.areas[0];
  again.tag = "later";
  data.addArea(again);
  EXPECT_EQ(data.findAreaMap(5)->tag, "later");  // a later area of one id wins
  EXPECT_EQ(data.findAreaMap(7), nullptr);
  EXPECT_EQ(data.findFloor(2002)->floor, 2);
  EXPECT_EQ(data.findFloor(1), nullptr);
  const FloorRecord* down = data.findTargetFloor(data.links[0]);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->id, 2002);
  // Floor 1 to floor 2 is up, but floor 2 is a basement: turned round.
  EXPECT_EQ(WorldMapData::connectionDirection(data.links[0], down), -1);
  EXPECT_EQ(WorldMapData::connectionDirection(data.links[0], nullptr), 1);
  EXPECT_EQ(WorldMapData::connectionDirection(data.links[1], data.findTargetFloor(data.links[1])), -1);
  FloorLinkRecord nowhere{3, 1, 0, 0, 0, 9, 9, false};
  EXPECT_EQ(data.findTargetFloor(nowhere), nullptr);
}

}  // namespace
}  // namespace vantrel::ui::test
