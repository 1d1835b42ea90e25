// The world map element over a recording render interface: tiles of the
// field map, the web generation, floor and bounds clipping (also inside a
// transformed window), the drawing order of the markers, and presses that
// become clicks and pans.
#include "ui/src/integration/world_map_element.h"

#include <cmath>

#include "element_fixtures.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui::test {
namespace {

class WorldMapElementTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    registerWorldMapTag();
    worldMapState() = WorldMapState{};
    fortressMapState() = WorldMapState{};
    FloorRecord floor;
    floor.id = 2001;
    floor.dungeonId = 3;
    floor.floor = 1;
    floor.tileColumns = 2;
    floor.tileRows = 2;
    floor.width = 200;
    floor.height = 200;
    floor.regionXMin = 10;
    floor.regionYMax = 21;
    floor.regionXMax = 11;
    floor.regionYMin = 20;
    floor.tileSize = 100;
    floor.tileScale = 100.0f / 256;
    data.floors.push_back(floor);
    AreaRecord area;
    area.id = 5;
    area.kind = 1;
    data.addArea(area);  // present so the data counts as loaded; no picture
    worldMapState().data = &data;
    fortressMapState().data = &data;
  }
  void TearDown() override {
    ElementTest::TearDown();
    worldMapState() = WorldMapState{};
    fortressMapState() = WorldMapState{};
    worldTileTable = nullptr;
    dungeonTileTable = nullptr;
    dungeonPreviewTileTable = nullptr;
    webTileSource = nullptr;
    currentSkinPack = nullptr;
  }
  // A 600 x 400 view at (20, 30), optionally inside a transformed box.
  WorldMapElement* loadMap(const std::string& attributes = "", const std::string& transform = "") {
    const std::string view =
        "<worldmapview id='map' " + attributes +
        " style='display: block; position: absolute; left: 20px; top: 30px; width: 600px;"
        " height: 400px'/>";
    if (transform.empty())
      load(view);
    else
      load(
          "<div style='position: absolute; left: 0; top: 0; width: 800px; height: 600px; transform-origin: "
          "left top;"
          " transform: " +
          transform + "'>" + view + "</div>");
    return byId<WorldMapElement>("map");
  }
  void openWorldTable(MinimapTileTable& table, const std::vector<std::pair<int, int>>& tiles) {
    std::vector<VmtTile> entries;
    for (auto [x, y] : tiles) entries.push_back({uint8_t(x), uint8_t(y), solidEtc2(128, 128, 1, 2, 3)});
    folder.write("worldmap.vmt", makeVmt(128, entries));
    ASSERT_TRUE(table.open(folder.file("worldmap.vmt")));
    worldTileTable = &table;
  }
  const WorldMapElement::Piece* pieceOf(const WorldMapElement& map, const std::string& texture) const {
    for (const auto& piece : map.pieces())
      if (piece.textureName == texture) return &piece;
    return nullptr;
  }
  // The bounding box of a piece's vertices.
  rml::Rect extent(const WorldMapElement::Piece& piece) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const RecordedDraw& draw : render.draws) {
      const RecordedGeometry* g = render.geometryOf(draw);
      if (!g || render.sourceOf(draw.texture) != piece.textureName) continue;
      for (const rml::Vertex& v : g->vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  WorldMapData data;
  TempDir folder;
};

TEST_F(WorldMapElementTest, FieldTilesAreDrawnWithinTheBoundsOnly) {
  MinimapTileTable table;
  openWorldTable(table, {{110, 93}});
  WorldMapElement* map = loadMap();
  frame();
  WorldMapState& state = worldMapState();
  EXPECT_FLOAT_EQ(state.viewWidth, 600);
  EXPECT_DOUBLE_EQ(state.fit.centreX, 112);
  const WorldMapElement::Piece* tile = pieceOf(*map, "vantrel:wm:110,93");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->clip);  // cut to the bounds
  frame();
  const rml::Rect box = extent(*tile);
  EXPECT_FLOAT_EQ(box.width, 128.5f);  // 4 units at zoom 32, with half a dp against seams
  EXPECT_FLOAT_EQ(box.x, (110 - 112) * 32 + 300);
  EXPECT_FLOAT_EQ(box.y, 200 - (94 - 92) * 32);

  // At zoom 2 the view is wider than the world: 33 x 11 tiles cover exactly
  // the bounds (46..178 x 70..114) and nothing beyond them.
  state.zoom = 2;
  state.fitView();
  render.draws.clear();
  frame();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  size_t quads = 0;
  for (const auto& piece : map->pieces()) {
    if (piece.layer > 1) continue;
    for (const RecordedDraw& draw : render.draws) {
      if (render.sourceOf(draw.texture) != piece.textureName) continue;
      const RecordedGeometry* g = render.geometryOf(draw);
      quads += g->vertices.size() / 4;
      for (const rml::Vertex& v : g->vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
    }
  }
  EXPECT_EQ(quads, 33u * 11u);
  EXPECT_FLOAT_EQ(x0, (46 - 112) * 2 + 300);
  EXPECT_FLOAT_EQ(y0, 200 - (114 - 92) * 2);
  EXPECT_NEAR(x1, (178 - 112) * 2 + 300, 0.51);
  EXPECT_NEAR(y1, 200 - (70 - 92) * 2, 0.51);
}

TEST_F(WorldMapElementTest, ANewWebGenerationRenamesWebTilesAndKeepsFileTiles) {
  MinimapTileTable table;
  openWorldTable(table, {{106, 93}});
  WebTilesDouble web;
  web.revision = 3;
  web.tiles[{1, 110, 93}] = solidEtc2(128, 128, 1, 1, 1);
  webTileSource = &web;
  WorldMapElement* map = loadMap();
  frame();
  EXPECT_TRUE(map->cachesTexture("vantrel:wm:110,93@3"));
  EXPECT_TRUE(map->cachesTexture("vantrel:wm:106,93"));
  web.revision = 4;
  render.loads.clear();
  frame();
  EXPECT_FALSE(map->cachesTexture("vantrel:wm:110,93@3"));
  EXPECT_TRUE(map->cachesTexture("vantrel:wm:110,93@4"));
  EXPECT_EQ(std::count(render.loads.begin(), render.loads.end(), "vantrel:wm:110,93@4"), 1);
  EXPECT_EQ(std::count(render.loads.begin(), render.loads.end(), "vantrel:wm:106,93"), 0);
}

TEST_F(WorldMapElementTest, FloorsOtherThanThePlayersAreCutToTheirPicture) {
  folder.write("floor.vmt", makeVmt(128, {{11, 20, solidEtc2(128, 128, 2, 2, 2)},
                                          {10, 21, solidEtc2(128, 128, 1, 1, 1)}}));
  MinimapTileTable preview;
  ASSERT_TRUE(preview.open(folder.file("floor.vmt")));
  dungeonPreviewTileTable = &preview;
  MinimapTileTable own;
  ASSERT_TRUE(own.open(folder.file("floor.vmt")));
  dungeonTileTable = &own;
  WorldMapState& state = worldMapState();
  state.target = {true, 10.5, 21.5};  // not drawn on a floor
  state.partySigns.push_back({10.5, 20.5});
  state.currentFloor = data.floors[0];
  state.currentFloor.id = 99999;
  state.dungeonCode = 24;
  state.selectLayer(2001);

  // The floor (200 x 200 dp) is centred in the view: picture at (200, 100).
  WorldMapElement* map = loadMap("", "translate(5px, 7px) scale(2)");
  std::vector<RecordedDraw> draws = frame();
  ASSERT_NE(pieceOf(*map, "vantrel:dp:2001:10,21"), nullptr);
  ASSERT_NE(pieceOf(*map, "vantrel:dp:2001:11,20"), nullptr);
  for (const auto& piece : map->pieces()) {
    EXPECT_TRUE(piece.clip) << piece.layer;
    EXPECT_EQ(piece.clipRect, (rml::Rect{200, 100, 200, 200}));
  }
  // The scissor is the floor picture's box after the transform: (20 + 200, 30 + 100)
  // scaled by 2 and moved by (5, 7); it is switched off again afterwards.
  ASSERT_FALSE(draws.empty());
  for (const RecordedDraw& draw : draws) {
    ASSERT_TRUE(draw.scissor.has_value());
    EXPECT_EQ(*draw.scissor, (std::array<int, 4>{445, 267, 400, 400}));
  }
  EXPECT_FALSE(render.scissorOn);

  // The player's own floor is never cut and names its tiles by the dungeon code.
  state.selectLayer(99999);
  state.fitView();  // as the window does after changing the layer
  frame();
  EXPECT_NE(pieceOf(*map, "vantrel:dm:24:10,21"), nullptr);
  for (const auto& piece : map->pieces()) EXPECT_FALSE(piece.clip);
}

TEST_F(WorldMapElementTest, ContentIsDrawnInLayerOrderWithHitsAndBadges) {
  std::vector<VskPicture> pictures;
  for (const char* name : {"interface/worldmap/wmap_sign_questnpc", "interface/minimap/mm_sign_otherplayer",
                           "interface/worldmap/wmap_sign_party", "interface/minimap/mm_sign_character",
                           "icon/cos/cos_t_camel1", "interface/worldmap/map/fort_worldmap_iconbox1",
                           "place_icon", "interface/worldmap/wmap_window_edge_1"})
    pictures.push_back({name, 8, 8, solidRgba(8, 8, 255, 255, 255)});
  pictures.push_back({"interface/worldmap/wmap_sign_location", 32, 8, solidRgba(32, 8, 255, 255, 255)});
  SkinImagePack skins;
  ASSERT_TRUE(skins.loadBytes(makeVsk(pictures)));
  currentSkinPack = &skins;

  MarkRecord place;
  place.isIcon = true;
  place.layer = 0;
  place.regionX = 112;
  place.regionY = 92;
  place.offsetX = 16;
  place.offsetY = 16;
  place.width = 20;
  place.height = 10;
  place.image = "place_icon";
  place.target = 77;
  data.marks.push_back(place);
  MarkRecord closed = place;  // inside the closed area: not drawn
  closed.regionX = 50;
  closed.regionY = 88;
  data.marks.push_back(closed);

  WorldMapState& state = worldMapState();
  state.known = true;
  state.x = 112;
  state.y = 92;
  state.questNpcSigns = {{111, 92}};
  state.otherPlayers = {{113, 92, 12}};
  state.creatures = {{112, 93, 0}, {112, 91, 2}};
  state.pets = {{111, 91, true}};
  state.partySigns = {{113, 93}};
  state.fortressEmblems = {{110, 90, {"crest_a"}}};
  state.target = {true, 111, 93};
  state.pulse = {true, 110, 92};
  state.location = {true, 300, 92, 5};  // far east: pulled inside the edge
  state.returnPoints = {{113, 91, 1}};
  state.selectedReturn = 0;
  state.returnListRows = 2;
  WorldMapElement* map = loadMap();
  frame();

  std::vector<int> layers;
  for (const auto& piece : map->pieces()) layers.push_back(piece.layer);
  EXPECT_TRUE(std::is_sorted(layers.begin(), layers.end()));
  for (int layer : {1, 3, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 27, 28})
    EXPECT_NE(std::find(layers.begin(), layers.end(), layer), layers.end()) << layer;
  // The place: at its projected corner, clickable with its code; the closed one is skipped.
  ASSERT_EQ(state.placeHits.size(), 1u);
  EXPECT_EQ(state.placeHits[0].code, 77);
  EXPECT_FLOAT_EQ(state.placeHits[0].x, 300 + 16);
  EXPECT_FLOAT_EQ(state.placeHits[0].y, 200 - 32 + 16);
  // Count 12: a badge 16 dp wide, 12 high.
  int badges = 0;
  for (const RecordedDraw& draw : frame()) {
    const RecordedGeometry* g = render.geometryOf(draw);
    if (!g || g->vertices.size() != 4 || g->vertices[0].colour[3] != 230) continue;
    ++badges;
    EXPECT_FLOAT_EQ(g->vertices[2].position.x - g->vertices[0].position.x, 16);
    EXPECT_FLOAT_EQ(g->vertices[2].position.y - g->vertices[0].position.y, 12);
  }
  EXPECT_EQ(badges, 1);
  // The location was pulled to 14 dp from the right edge, frame 5 mod 4 of its strip.
  const WorldMapElement::Piece* location =
      pieceOf(*map, "vantrel:skin:interface/worldmap/wmap_sign_location");
  ASSERT_NE(location, nullptr);
  render.draws.clear();
  frame();
  const rml::Rect box = extent(*location);
  EXPECT_FLOAT_EQ(box.x + box.width / 2, 600 - 14);
  // No rebuild while nothing changes; a change rebuilds.
  const uint32_t builds = map->builds();
  frame();
  EXPECT_EQ(map->builds(), builds);
  state.markChanged();
  frame();
  EXPECT_EQ(map->builds(), builds + 1);
}

TEST_F(WorldMapElementTest, PressesBecomeClicksOrPansAlsoInsideAScaledWindow) {
  // The window is drawn at twice its size from (40, 20): the view's content
  // box starts at (20, 30) in the window, so on screen at (80, 80).
  loadMap("", "translate(40px, 20px) scale(2)");
  frame();
  WorldMapState& state = worldMapState();
  context->ProcessMouseMove(80 + 2 * 150, 80 + 2 * 50, 0);
  context->ProcessMouseButtonDown(0, 0);
  EXPECT_TRUE(state.pointer.pressed);
  EXPECT_TRUE(state.pointer.pressInside);
  EXPECT_NE(worldMapCaptureSlot().get(), nullptr);
  worldMapPointerMove(80 + 2 * 150 + 2, 80 + 2 * 50);  // 1 dp inside the window
  EXPECT_FALSE(state.pointer.dragged);
  context->ProcessMouseButtonUp(0, 0);
  EXPECT_FALSE(state.pointer.pressed);
  EXPECT_EQ(worldMapCaptureSlot().get(), nullptr);
  ASSERT_TRUE(state.pointer.clickPending);
  EXPECT_FLOAT_EQ(state.pointer.clickX, 150);
  EXPECT_FLOAT_EQ(state.pointer.clickY, 50);
  // The map point under the click.
  double x = 0, y = 0;
  state.fit.toWorld(state.pointer.clickX, state.pointer.clickY, x, y);
  EXPECT_DOUBLE_EQ(x, 112 + (150 - 300) / 32.0);
  EXPECT_DOUBLE_EQ(y, 92 + (200 - 50) / 32.0);

  // A drag pans and gives no click.
  state.pointer.clickPending = false;
  state.recentre = true;
  context->ProcessMouseButtonDown(0, 0);
  worldMapPointerMove(80 + 2 * 150 + 2 * 64, 80 + 2 * 50);
  EXPECT_TRUE(state.pointer.dragged);
  context->ProcessMouseButtonUp(0, 0);
  EXPECT_FALSE(state.pointer.clickPending);
  EXPECT_DOUBLE_EQ(state.centreX, 112 - 2);
  // A blocked press does not start.
  state.pointer.blocked = true;
  context->ProcessMouseButtonDown(0, 0);
  EXPECT_FALSE(state.pointer.pressed);
}

TEST_F(WorldMapElementTest, TheFortressViewTurnsEveryClickIntoAPendingClick) {
  loadMap("view='fortress'");
  frame();
  WorldMapState& fortress = fortressMapState();
  EXPECT_FLOAT_EQ(fortress.viewWidth, 600);
  EXPECT_FLOAT_EQ(worldMapState().viewWidth, 0);
  int clicks = 0;
  for (int i = 0; i < 2; ++i) {
    context->ProcessMouseMove(20 + 100 + i * 10, 30 + 40, 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
    clicks += fortress.pointer.clickPending;
    EXPECT_FLOAT_EQ(fortress.pointer.clickX, 100 + i * 10);
    EXPECT_FLOAT_EQ(fortress.pointer.clickY, 40);
    fortress.pointer.clickPending = false;
  }
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(fortress.pointer.pressed);
  EXPECT_FALSE(worldMapState().pointer.pressed);
  EXPECT_TRUE(fortress.recentre);  // never panned
}

TEST_F(WorldMapElementTest, NothingIsBuiltWithoutDataDuringWarmUpOrAtZeroSize) {
  WorldMapElement* map = loadMap();
  warmupRenderActive = true;
  EXPECT_TRUE(frame().empty());
  warmupRenderActive = false;
  worldMapState().data = nullptr;
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(map->builds(), 0u);
  worldMapState().data = &data;
  document->GetElementById("map")->SetProperty("width", "0px");
  frame();
  EXPECT_EQ(map->builds(), 0u);
}

}  // namespace
}  // namespace vantrel::ui::test
