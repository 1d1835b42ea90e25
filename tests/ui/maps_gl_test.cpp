// The minimap (tiles, markers, gate, ring) and the world map (field map, area
// map, dungeon floor, markers of every list) drawn for real (GL 4.3 on Mesa's
// llvmpipe under Xvfb) through the UI render interface, the world map inside a
// window that a transform moves and scales: colours at fixed points, reference
// pictures, and a press at a known screen point landing on its map point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "element_fixtures.h"
#include "gfx_render.h"
#include "reference_picture.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_view.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui/src/integration/world_map_element.h"

namespace vantrel::ui::test {
namespace {

const std::filesystem::path kMapsRenderData = std::filesystem::path(VANTREL_TEST_DATA) / "render";
constexpr int kMapsWidth = 640;
constexpr int kMapsHeight = 340;

struct MapsRgb {
  int r, g, b;
};
MapsRgb mapsRgb(uint32_t v) {
  return {int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF};
}

// Compares a grab with its reference (written when missing or asked for).
void expectMapsReference(const rml::test::Image& image, const std::string& name) {
  rml::test::expectReferencePicture(image, kMapsRenderData / name);
}

TEST(MapsGl, MinimapAndWorldMapDrawFromTheirTilesAndPressesLandOnTheMap) {
  rml::test::GfxWindow window;
  std::string error;
  ASSERT_TRUE(window.start(kMapsWidth, kMapsHeight, error)) << error;
  auto ri = std::make_unique<BgfxRenderInterface>();
  ASSERT_TRUE(ri->init());
  TempDir folder;

  // Tile tables: the minimap's field tiles (3, 4) red and (4, 4) green; the
  // world map's field tile (110, 93) blue and the area map's two tiles
  // (0, 128) yellow and (1, 128) magenta; a dungeon floor of four tiles.
  folder.write("minimap.vmt",
               makeVmt(128, {{3, 4, solidEtc2(128, 128, 15, 0, 0)}, {4, 4, solidEtc2(128, 128, 0, 15, 0)}}));
  folder.write("worldmap.vmt", makeVmt(128, {{110, 93, solidEtc2(128, 128, 0, 0, 15)},
                                             {0, 128, solidEtc2(128, 128, 15, 15, 0)},
                                             {1, 128, solidEtc2(128, 128, 15, 0, 15)}}));
  folder.write("floor.vmt", makeVmt(128, {{10, 20, solidEtc2(128, 128, 8, 8, 8)},
                                          {11, 20, solidEtc2(128, 128, 15, 15, 15)},
                                          {10, 21, solidEtc2(128, 128, 0, 15, 15)},
                                          {11, 21, solidEtc2(128, 128, 15, 8, 0)}}));
  MinimapTileTable minimapTiles, worldTiles, floorTiles;
  ASSERT_TRUE(minimapTiles.open(folder.file("minimap.vmt")));
  ASSERT_TRUE(worldTiles.open(folder.file("worldmap.vmt")));
  ASSERT_TRUE(floorTiles.open(folder.file("floor.vmt")));
  fieldTileTable = &minimapTiles;
  worldTileTable = &worldTiles;
  dungeonPreviewTileTable = &floorTiles;

  HudArtPack hud;
  ASSERT_TRUE(hud.loadBytes(makeVha({{"mm_npc", 16, 16, 16, 16, solidEtc2(16, 16, 0, 0, 15, 255)},
                                     {"mm_location", 16, 16, 16, 16, solidEtc2(16, 16, 15, 15, 15, 255)},
                                     {"mm_jcgate", 16, 16, 16, 16, solidEtc2(16, 16, 15, 15, 0, 255)},
                                     {"ringart", 64, 64, 64, 64, solidEtc2(64, 64, 3, 3, 3, 64)}})));
  currentHudArtPack = &hud;
  SkinImagePack skin;
  ASSERT_TRUE(
      skin.loadBytes(makeVsk({{"interface/worldmap/wmap_sign_party", 8, 8, solidRgba(8, 8, 0, 255, 0)},
                              {"interface/minimap/mm_sign_character", 8, 8, solidRgba(8, 8, 255, 255, 255)},
                              {"interface/worldmap/wmap_sign_questnpc", 8, 8, solidRgba(8, 8, 255, 128, 0)},
                              {"place", 8, 8, solidRgba(8, 8, 255, 0, 255)}})));
  currentSkinPack = &skin;

  MinimapState& mini = minimapEpoch();
  mini = MinimapState{};
  mini.hasPosition = true;
  mini.centerX = 4.0;
  mini.centerY = 4.5;
  mini.markers = {{4.1, 4.6, 0}, {4.0, 4.3, 8}};

  WorldMapData data;
  AreaRecord area;
  area.id = 5;
  area.kind = 1;
  area.imageWidth = 256;
  area.imageHeight = 128;
  area.mapWidth = 256;
  area.mapHeight = 128;
  area.x0 = 100;
  area.y0 = 80;
  area.x1 = 116;
  area.y1 = 88;
  area.tileSet = 0;
  area.tileColumns = 2;
  area.tileRows = 1;
  data.addArea(area);
  FloorRecord floor;
  floor.id = 2001;
  floor.dungeonId = 3;
  floor.floor = 1;
  floor.tileColumns = 2;
  floor.tileRows = 2;
  floor.width = 160;
  floor.height = 160;
  floor.regionXMin = 10;
  floor.regionYMax = 21;
  floor.regionXMax = 11;
  floor.regionYMin = 20;
  floor.tileScale = 80.0f / 256;
  floor.tileSize = 80;
  data.floors.push_back(floor);
  data.links.push_back({3, 1, (10.5 - 128) * 1920, 0, (20.5 - 128) * 1920, 3, 2, false});
  MarkRecord place;
  place.isIcon = true;
  place.regionX = 111;
  place.regionY = 92;
  place.width = 12;
  place.height = 12;
  place.image = "place";
  data.marks.push_back(place);

  WorldMapState& map = worldMapState();
  map = WorldMapState{};
  map.data = &data;
  map.known = true;
  map.x = 113;
  map.y = 91;
  map.facing = 0;
  map.questNpcSigns = {{111, 91}};
  map.partySigns = {{113.5, 92.5}};
  map.otherPlayers = {{110.5, 91.5, 3}};
  map.creatures = {{114, 93, 0}, {114.5, 93, 1}, {115, 93, 2}};
  map.target = {true, 109, 90};
  map.location = {true, 200, 92, 0};
  map.returnPoints = {{108, 94, 1}};
  map.areaPictures = {{104, 84, "place", "", 12, 12, true, 9}};

  LogCapture log;
  rml::SetRenderInterface(ri.get());
  rml::Initialise();
  registerMinimapElements();
  registerWorldMapTag();
  rml::Context* context = rml::CreateContext("maps", {kMapsWidth, kMapsHeight});
  rml::Document* doc = context->LoadDocumentFromMemory(R"(<rml><head><style>
    body { margin: 0; }
    minimapview, mmring, worldmapview { display: block; position: absolute; }
    #win { position: absolute; left: 0; top: 0; width: 400px; height: 300px; background-color: #303030;
           transform-origin: left top; transform: translate(140px, 10px) scale(1.5); }
    #sheet { position: absolute; left: 10px; top: 10px; width: 300px; height: 200px; overflow: hidden; }
  </style></head><body>
    <minimapview style="left: 10px; top: 10px; width: 105px; height: 105px"/>
    <mmring art="ringart" style="left: 10px; top: 10px; width: 105px; height: 107px"/>
    <div id="win"><div id="sheet"><worldmapview id="wm" style="left: 0; top: 0; width: 300px; height: 200px"/></div></div>
  </body></rml>)",
                                                       "maps.rml");
  ASSERT_NE(doc, nullptr);
  doc->Show(rml::FocusFlag::None);

  auto draw = [&] {
    context->Update();
    gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x202020ff);
    gfx::touch(0);
    ri->beginFrame(0, kMapsWidth, kMapsHeight);
    context->Render();
    ri->flushBatch();
    return window.grab();
  };
  // The world map's content box shows from (155, 25) at 1.5 screen pixels per dp.
  auto screen = [](float dpX, float dpY) { return std::pair{int(155 + 1.5f * dpX), int(25 + 1.5f * dpY)}; };

  // The field map: centred on the player (113, 91) at zoom 32 in a 300 x 200 dp view.
  rml::test::Image image = draw();
  for (const auto& [line, text] : log.lines) ADD_FAILURE() << text;
  const MapsRgb left = mapsRgb(image.rgb(10 + 25, 10 + 60)), right = mapsRgb(image.rgb(10 + 80, 10 + 60));
  EXPECT_GT(left.r, 150);  // the red tile under the light ring
  EXPECT_LT(left.g, 110);
  EXPECT_GT(right.g, 150);
  EXPECT_LT(right.r, 110);
  const MapsRgb npc = mapsRgb(image.rgb(10 + 52 + 16, 10 + 52 - 16));
  EXPECT_GT(npc.b, 150);
  EXPECT_LT(npc.r, 110);
  const MapsRgb outside = mapsRgb(image.rgb(10 + 3, 10 + 3));  // outside the circle and the ring
  EXPECT_EQ(outside.r, 0x20);
  // Field tile (110, 93) covers world 110..114 x 90..94: dp (54, 4) .. (182, 132).
  auto [bx, by] = screen(100, 60);
  EXPECT_EQ(image.rgb(bx, by), solidEtc2Colour(0, 0, 15));
  auto [dx, dy] = screen(30, 20);  // no tile there: the dark fill
  EXPECT_EQ(image.rgb(dx, dy), 0x141210u);
  auto [sx, sy] = screen(-5, 100);  // tiles reach beyond the view; the sheet cuts them off
  EXPECT_EQ(image.rgb(sx, sy), 0x303030u);
  expectMapsReference(image, "maps_field.png");

  // A press at a known screen point lands at its map point.
  auto [px, py] = screen(120, 70);
  context->ProcessMouseMove(px, py, 0);
  context->ProcessMouseButtonDown(0, 0);
  context->ProcessMouseButtonUp(0, 0);
  ASSERT_TRUE(map.pointer.clickPending);
  double wx = 0, wy = 0;
  map.fit.toWorld(map.pointer.clickX, map.pointer.clickY, wx, wy);
  EXPECT_NEAR(wx, 113 + (120 - 150) / 32.0, 1.0 / 32);
  EXPECT_NEAR(wy, 91 + (100 - 70) / 32.0, 1.0 / 32);

  // The area map, fitted: 256 x 128 dp centred in the view.
  map.selectLayer(5);
  map.fitView();
  image = draw();
  auto [ax, ay] = screen(22 + 32, 36 + 32);
  EXPECT_EQ(image.rgb(ax, ay), solidEtc2Colour(15, 15, 0));
  auto [mx, my] = screen(22 + 192, 36 + 64);
  EXPECT_EQ(image.rgb(mx, my), solidEtc2Colour(15, 0, 15));
  expectMapsReference(image, "maps_area.png");

  // A dungeon floor preview: 160 x 160 dp, cut to its picture.
  map.selectLayer(2001);
  map.fitView();
  image = draw();
  auto [fx, fy] = screen(70 + 40, 20 + 40);
  EXPECT_EQ(image.rgb(fx, fy), solidEtc2Colour(0, 15, 15));
  auto [gx, gy] = screen(70 + 150, 20 + 150);
  EXPECT_EQ(image.rgb(gx, gy), solidEtc2Colour(15, 15, 15));
  auto [ox, oy] = screen(70 + 162, 20 + 100);  // just right of the picture: the window's background
  EXPECT_EQ(image.rgb(ox, oy), 0x303030u);
  expectMapsReference(image, "maps_floor.png");

  rml::Shutdown();
  rml::Factory::clearInstancers();
  rml::SetRenderInterface(nullptr);
  ri.reset();
  mini = MinimapState{};
  map = WorldMapState{};
  fieldTileTable = worldTileTable = dungeonPreviewTileTable = nullptr;
  currentSkinPack = nullptr;
  currentHudArtPack = nullptr;
}

}  // namespace
}  // namespace vantrel::ui::test
