// The minimap view, its overlay and its ring over a recording render
// interface, with the clock set by the test: when it rebuilds, which tile
// sources it names, how failed textures are retried, the gate labels, the
// markers and the ring's layout.
#include "ui/src/integration/minimap_view.h"

#include <cmath>

#include "element_fixtures.h"
#include "ui/src/integration/hud_art_pack.h"

namespace vantrel::ui::test {
namespace {

// HUD art of every minimap icon: 16 x 16 pictures in 16 x 16 textures, the
// gate picture 22 x 16, the ring art 70 x 92 in a 128 x 128 texture.
std::vector<uint8_t> minimapArtPack() {
  std::vector<VhaPicture> pictures;
  for (const char* name :
       {"mm_npc", "mm_monster", "mm_unique", "mm_questnpc", "mm_party", "mm_questarrow", "mm_partyarrow",
        "mm_otherplayer", "mm_animal", "mm_location", "mm_job_merchant", "mm_job_hunter", "mm_job_thief"})
    pictures.push_back({name, 16, 16, 16, 16, solidEtc2(16, 16, 15, 15, 15, 255)});
  pictures.push_back({"mm_jcgate", 22, 16, 32, 16, solidEtc2(32, 16, 15, 0, 0, 255)});
  pictures.push_back({"ringart", 70, 92, 128, 128, solidEtc2(128, 128, 0, 15, 0, 255)});
  return makeVha(pictures);
}

class MinimapViewTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    registerMinimapElements();
    minimapEpoch() = MinimapState{};
    ASSERT_TRUE(art.loadBytes(minimapArtPack()));
    currentHudArtPack = &art;
    system.now = 100;
  }
  void TearDown() override {
    ElementTest::TearDown();  // the documents go first: the view clears the dungeon table pointer
    auto patches = minimapTilePatches();
    for (const auto& [key, name] : patches) setMinimapTilePatch(key % 256, key / 256, "");
    minimapEpoch() = MinimapState{};
    currentHudArtPack = nullptr;
    fieldTileTable = nullptr;
    webTileSource = nullptr;
  }
  // A 105 x 105 view at (10, 20): one minimap unit is one pixel, R = 52.5.
  MinimapView* loadView(float width = 105) {
    load("<minimapview id='mm' style='display: block; position: absolute; left: 10px; top: 20px; width: " +
         std::to_string(width) + "px; height: 105px'/>");
    return byId<MinimapView>("mm");
  }
  // A table file holding the tiles, opened as `table`.
  void openTable(MinimapTileTable& table, const std::vector<std::pair<int, int>>& tiles,
                 const std::string& file) {
    std::vector<VmtTile> entries;
    for (auto [x, y] : tiles) entries.push_back({uint8_t(x), uint8_t(y), solidEtc2(128, 128, 1, 2, 3)});
    folder.write(file, makeVmt(128, entries));
    ASSERT_TRUE(table.open(folder.file(file)));
  }
  // The texture sources of the view's draw list, in order.
  std::vector<std::string> drawnSources(const MinimapView& view) const {
    std::vector<std::string> out;
    for (const TexturedGeometry& piece : view.drawList())
      out.push_back(render.sourceOf(piece.texture.handle));
    return out;
  }
  size_t loadsOf(const std::string& source) const {
    return std::count(render.loads.begin(), render.loads.end(), source);
  }

  HudArtPack art;
  TempDir folder;
};

TEST_F(MinimapViewTest, RebuildsFollowPositionEpochAndSizeWithTheirLimits) {
  MinimapTileTable table;
  openTable(table, {{3, 4}}, "field.vmt");
  fieldTileTable = &table;
  MinimapState& state = minimapEpoch();
  state.hasPosition = true;
  state.centerX = 3.5;
  state.centerY = 4.5;
  MinimapView* view = loadView();
  ASSERT_NE(view, nullptr);

  std::vector<RecordedDraw> draws = frame();
  ASSERT_EQ(view->builds(), 1u);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].at, (rml::Vector2f{10, 20}));
  const size_t pieces = view->drawList().size();

  // No position: nothing drawn, the list kept.
  state.hasPosition = false;
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(view->drawList().size(), pieces);
  state.hasPosition = true;

  // With a table a new epoch waits until 0.2 s after the last build.
  ++state.epoch;
  system.now = 100.1;
  frame();
  EXPECT_EQ(view->builds(), 1u);
  system.now = 100.2;
  frame();
  EXPECT_EQ(view->builds(), 2u);
  // A size change rebuilds at once.
  system.now = 100.25;
  document->GetElementById("mm")->SetProperty("width", "120px");
  frame();
  EXPECT_EQ(view->builds(), 3u);

  // Without a table: a new epoch rebuilds at once, a size change waits.
  fieldTileTable = nullptr;
  system.now = 100.3;
  frame();  // the switch to no table rebuilds
  EXPECT_EQ(view->builds(), 4u);
  ++state.epoch;
  system.now = 100.31;
  frame();
  EXPECT_EQ(view->builds(), 5u);
  document->GetElementById("mm")->SetProperty("width", "130px");
  system.now = 100.4;
  frame();
  EXPECT_EQ(view->builds(), 5u);
  system.now = 100.51;
  frame();
  EXPECT_EQ(view->builds(), 6u);
}

TEST_F(MinimapViewTest, TileSourcesComeFromTheTablePatchesDungeonAndWeb) {
  MinimapState& state = minimapEpoch();
  state.hasPosition = true;
  state.centerX = 4.0;  // tiles (3, 4) and (4, 4) are in the circle
  state.centerY = 4.5;
  setMinimapTilePatch(4, 4, "aerial");
  setMinimapTilePatch(300, 4, "ignored");
  EXPECT_EQ(minimapTilePatches().size(), 1u);

  MinimapTileTable field;
  openTable(field, {{3, 4}}, "field.vmt");
  fieldTileTable = &field;
  MinimapView* view = loadView();
  frame();
  EXPECT_EQ(drawnSources(*view), (std::vector<std::string>{"vantrel:mm:3,4", "vantrel:dyn:aerial"}));

  // On a dungeon floor the floor's table names the tiles and patches do not count.
  folder.write("d.vmt", makeVmt(128, {{3, 4, solidEtc2(128, 128, 1, 1, 1)}}));
  state.inDungeon = true;
  state.dungeonCode = 7;
  state.dungeonTablePath = folder.file("d.vmt");
  frame();
  EXPECT_EQ(drawnSources(*view), (std::vector<std::string>{"vantrel:dm:7:3,4"}));
  EXPECT_NE(dungeonTileTable, nullptr);
  // A table that does not open: overlay only.
  state.dungeonTablePath = folder.file("missing.vmt");
  frame();
  EXPECT_EQ(dungeonTileTable, nullptr);
  EXPECT_TRUE(view->drawList().empty());

  // Web tiles carry the revision; a new revision releases them and asks again.
  state.inDungeon = false;
  state.dungeonTablePath.clear();
  MinimapTileTable webOnly;  // no file: every tile from the web source
  fieldTileTable = &webOnly;
  WebTilesDouble web;
  web.revision = 3;
  web.tiles[{0, 3, 4}] = solidEtc2(128, 128, 1, 1, 1);
  web.tiles[{0, 4, 4}] = solidEtc2(128, 128, 1, 1, 1);
  webTileSource = &web;
  setMinimapTilePatch(4, 4, "");
  frame();
  EXPECT_EQ(view->webSources(), (std::vector<std::string>{"vantrel:mm:3,4@3", "vantrel:mm:4,4@3"}));
  web.revision = 4;
  render.loads.clear();
  frame();
  EXPECT_EQ(render.loads, (std::vector<std::string>{"vantrel:mm:3,4@4", "vantrel:mm:4,4@4"}));
  EXPECT_EQ(view->webSources(), (std::vector<std::string>{"vantrel:mm:3,4@4", "vantrel:mm:4,4@4"}));
  // Loading them again (new patches empty the cache) lists each name once.
  setMinimapTilePatch(9, 9, "elsewhere");
  frame();
  EXPECT_EQ(view->webSources(), (std::vector<std::string>{"vantrel:mm:3,4@4", "vantrel:mm:4,4@4"}));

  // Near the world's corner the circle covers tiles -1 and 0: only 0 is drawn.
  web.tiles[{0, 0, 0}] = solidEtc2(128, 128, 1, 1, 1);
  state.centerX = 0.2;
  state.centerY = 0.2;
  ++state.epoch;
  system.now += 1;
  frame();
  EXPECT_EQ(drawnSources(*view), (std::vector<std::string>{"vantrel:mm:0,0@4"}));
}

TEST_F(MinimapViewTest, TheTwentyFifthTileEmptiesTheCacheFirst) {
  MinimapView* view = loadView();
  rml::RenderManager& manager = context->GetRenderManager();
  for (int i = 0; i < 24; ++i) view->tileTexture(manager, i, 0);
  EXPECT_EQ(view->textureCacheSize(), 24u);
  view->tileTexture(manager, 3, 0);  // a hit changes nothing
  EXPECT_EQ(view->textureCacheSize(), 24u);
  view->tileTexture(manager, 24, 0);
  EXPECT_EQ(view->textureCacheSize(), 1u);
}

TEST_F(MinimapViewTest, AFailedTextureIsRetriedWithBackOffUntilEveryTextureLoads) {
  MinimapTileTable table;
  openTable(table, {{3, 4}}, "field.vmt");
  fieldTileTable = &table;
  MinimapState& state = minimapEpoch();
  state.hasPosition = true;
  state.centerX = 3.5;
  state.centerY = 4.5;
  render.failing.insert("vantrel:mm:3,4");
  MinimapView* view = loadView();
  // Loads at each time: first build, a retry at once, then 2, 4, 8, 16 and 16 s apart.
  const struct {
    double at;
    size_t loads;
  } steps[] = {{100, 1},   {100, 2}, {101.9, 2}, {102, 3}, {105.9, 3}, {106, 4},
               {113.9, 4}, {114, 5}, {129.9, 5}, {130, 6}, {145.9, 6}, {146, 7}};
  for (const auto& step : steps) {
    system.now = step.at;
    frame();
    EXPECT_EQ(loadsOf("vantrel:mm:3,4"), step.loads) << step.at;
  }
  EXPECT_TRUE(view->missingTextures());
  EXPECT_TRUE(frame().empty());  // the tile without texture stays undrawn
  render.failing.clear();
  system.now = 162;
  EXPECT_EQ(frame().size(), 1u);
  EXPECT_FALSE(view->missingTextures());
  system.now = 200;
  frame();
  EXPECT_EQ(loadsOf("vantrel:mm:3,4"), 8u);
}

TEST_F(MinimapViewTest, GateLabelsShowInsideTheirMarginWithEscapedText) {
  MinimapState& state = minimapEpoch();
  state.hasPosition = true;
  state.zoom = 160;
  state.gateLabels = {"A<B&C", ""};
  // Gate 0's label point is 61 units left of the view: hidden, never created.
  const double gateX = 152.65333333333334, gateY = 99.58385416666667;
  state.centerX = gateX + (52.5 + 61) / 160.0;
  state.centerY = gateY;
  MinimapView* view = loadView();
  frame();
  frame();
  EXPECT_EQ(view->label(0), nullptr);
  // At 59 units it shows, its box 150 px left of the point and 8.75 units below it.
  state.centerX = gateX + (52.5 + 59) / 160.0;
  system.now += 1;
  frame();
  frame();
  rml::Element* label = view->label(0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(view->label(1), nullptr);  // empty text
  ASSERT_EQ(label->GetNumChildren(), 1);
  auto* text = dynamic_cast<rml::ElementText*>(label->GetChild(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "A<B&C");
  const rml::Vector2f at = label->GetAbsoluteOffset();
  EXPECT_NEAR(at.x - 10, -59 - 150, 0.06);
  EXPECT_NEAR(at.y - 20, 52.5 + 8.75, 0.06);
  EXPECT_TRUE(label->IsVisible());
  // Losing the position hides it; in a dungeon it stays hidden.
  state.hasPosition = false;
  frame();
  EXPECT_FALSE(label->IsVisible());
  state.hasPosition = true;
  state.inDungeon = true;
  frame();
  EXPECT_FALSE(label->IsVisible());
}

// The draw-list pieces as (icon source, vertex centre relative to the circle centre).
struct DrawnIcon {
  std::string source;
  rml::Vector2f centre;  // of the vertices
  size_t vertices;
  rml::Vertex first;
};
// The centre of a 16 x 16 icon (whole texture) turned by `angle`, found from
// one vertex and its texture coordinates, so it holds for cut icons too.
rml::Vector2f iconCentre(const DrawnIcon& icon, float angle) {
  const float lx = icon.first.texCoord.x * 16 - 8, ly = icon.first.texCoord.y * 16 - 8;
  return {icon.first.position.x - (lx * std::cos(angle) - ly * std::sin(angle)) - 52.5f,
          icon.first.position.y - (lx * std::sin(angle) + ly * std::cos(angle)) - 52.5f};
}
std::vector<DrawnIcon> drawnIcons(const RecordingRenderInterface& render,
                                  const std::vector<RecordedDraw>& draws) {
  std::vector<DrawnIcon> out;
  for (const RecordedDraw& draw : draws) {
    const RecordedGeometry* g = render.geometryOf(draw);
    if (!g || g->vertices.empty()) continue;
    rml::Vector2f sum;
    for (const rml::Vertex& v : g->vertices) {
      sum.x += v.position.x;
      sum.y += v.position.y;
    }
    const float n = float(g->vertices.size());
    out.push_back({render.sourceOf(draw.texture),
                   {sum.x / n - 52.5f, sum.y / n - 52.5f},
                   g->vertices.size(),
                   g->vertices[0]});
  }
  return out;
}

TEST_F(MinimapViewTest, MarkersBatchByIconTurnIntoArrowsAndAreCutToTheCircle) {
  MinimapState& state = minimapEpoch();
  state.hasPosition = true;
  state.centerX = 100;
  state.centerY = 100;                                // far from the gates
  auto at = [](double px, double py, uint8_t kind) {  // a marker px, py pixels from the centre (y down)
    return MinimapMarker{100 + px / 160.0, 100 - py / 160.0, kind};
  };
  state.markers = {at(-10, 0, 0), at(10, 0, 0), at(0, 10, 1), at(0, -10, 0)};
  loadView();
  std::vector<DrawnIcon> icons = drawnIcons(render, frame());
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].source, "vantrel:hud:mm_npc");
  EXPECT_EQ(icons[0].vertices, 8u);
  EXPECT_EQ(icons[1].source, "vantrel:hud:mm_monster");
  EXPECT_EQ(icons[2].source, "vantrel:hud:mm_npc");

  struct Case {
    const char* name;
    std::vector<MinimapMarker> markers;
    std::vector<std::string> sources;
    rml::Vector2f centre;  // of the first icon
    float angle;
  } cases[] = {
      {"party at 47u: arrow on the circle", {at(47, 0, 4)}, {"vantrel:hud:mm_partyarrow"}, {47, 0}, 0},
      {"party further out: arrow on the circle", {at(60, 0, 4)}, {"vantrel:hud:mm_partyarrow"}, {47, 0}, 0},
      {"party at 46.9u: icon in place", {at(46.9, 0, 4)}, {"vantrel:hud:mm_party"}, {46.9f, 0}, 0},
      {"quest target far away: arrow",
       {at(0, -300, 5)},
       {"vantrel:hud:mm_questarrow"},
       {0, -47},
       -1.5707964f},
      {"monster at R + 8u: cut", {at(60.5, 0, 1)}, {"vantrel:hud:mm_monster"}, {60.5f, 0}, 0},
      {"monster beyond R + 8u: none", {at(60.6, 0, 1)}, {}, {0, 0}, 0},
      {"the later location only", {at(5, 0, 8), at(-5, 0, 8)}, {"vantrel:hud:mm_location"}, {-5, 0}, 0},
      {"a far location on its circle", {at(200, 0, 8)}, {"vantrel:hud:mm_location"}, {52.5f - 8 - 2, 0}, 0},
      {"a location at the centre stays", {at(0, 0, 8)}, {"vantrel:hud:mm_location"}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    state.markers = c.markers;
    ++state.epoch;
    icons = drawnIcons(render, frame());
    std::vector<std::string> sources;
    for (const DrawnIcon& icon : icons) sources.push_back(icon.source);
    EXPECT_EQ(sources, c.sources) << c.name;
    if (icons.empty() || c.sources.empty()) continue;
    const rml::Vector2f centre = iconCentre(icons[0], c.angle);
    EXPECT_NEAR(centre.x, c.centre.x, 0.01) << c.name;
    EXPECT_NEAR(centre.y, c.centre.y, 0.01) << c.name;
  }
  // The cut monster keeps only what lies inside R.
  state.markers = {at(60.5, 0, 1)};
  ++state.epoch;
  for (const RecordedDraw& draw : frame())
    for (const rml::Vertex& v : render.geometryOf(draw)->vertices)
      EXPECT_LE(std::hypot(v.position.x - 52.5f, v.position.y - 52.5f), 52.5f + 1e-3f);
}

TEST_F(MinimapViewTest, GatesAndTheirIconsShowOnlyInTheField) {
  MinimapState& state = minimapEpoch();
  state.hasPosition = true;
  state.centerX = 152.65333333333334;  // gate 0 in the middle, gate 1 about 560 px away
  state.centerY = 99.58385416666667;
  state.markers = {{state.centerX, state.centerY, 0}, {state.centerX, state.centerY, 8}};
  loadView();
  std::vector<DrawnIcon> icons = drawnIcons(render, frame());
  std::vector<std::string> sources;
  for (const DrawnIcon& icon : icons) sources.push_back(icon.source);
  EXPECT_EQ(sources, (std::vector<std::string>{"vantrel:hud:mm_npc", "vantrel:hud:mm_jcgate",
                                               "vantrel:hud:mm_job_merchant", "vantrel:hud:mm_job_hunter",
                                               "vantrel:hud:mm_location"}));
  // Job icons stand in one row over the gate, 1 unit apart: centres 6.5 left and right.
  EXPECT_NEAR(icons[2].centre.x, -6.5, 1e-3);
  EXPECT_NEAR(icons[3].centre.x, 6.5, 1e-3);
  EXPECT_NEAR(icons[2].centre.y, -17.75 + 6, 1e-3);

  state.inDungeon = true;
  ++state.epoch;
  icons = drawnIcons(render, frame());
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].source, "vantrel:hud:mm_npc");

  // Without HUD art nothing at all.
  currentHudArtPack = nullptr;
  ++state.epoch;
  EXPECT_TRUE(frame().empty());
}

TEST(MinimapClip, CircleClipKeepsInsideAndAddsCrossings) {
  const std::vector<rml::Vector2f> circle = minimapCircle(10);
  ASSERT_EQ(circle.size(), 48u);
  EXPECT_FLOAT_EQ(circle[0].x, 20);
  EXPECT_FLOAT_EQ(circle[12].y, 0);  // a quarter turn with negative angles goes up on screen
  // A square wholly inside is kept as it is.
  std::vector<rml::Vector2f> inside = {{8, 12}, {12, 12}, {12, 8}, {8, 8}};
  clipToCircle(inside, circle);
  EXPECT_EQ(inside.size(), 4u);
  // One wholly outside is gone; one across the edge keeps only points within the radius.
  std::vector<rml::Vector2f> outside = {{30, 40}, {40, 40}, {40, 30}, {30, 30}};
  clipToCircle(outside, circle);
  EXPECT_TRUE(outside.empty());
  std::vector<rml::Vector2f> across = {{15, 15}, {25, 15}, {25, 5}, {15, 5}};
  clipToCircle(across, circle);
  ASSERT_GE(across.size(), 3u);
  for (const rml::Vector2f& p : across) EXPECT_LE(std::hypot(p.x - 10, p.y - 10), 10.0f + 1e-4f);
  // One edge going up the screen keeps the half plane x <= 2, crossings added.
  std::vector<rml::Vector2f> quad = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  clipToEdge(quad, {2, 10}, {2, -10});
  EXPECT_EQ(quad, (std::vector<rml::Vector2f>{{0, 0}, {2, 0}, {2, 4}, {0, 4}}));
}

TEST(MinimapPatches, KeysNamesAndRevisions) {
  const uint32_t start = minimapTilePatchRevision();
  setMinimapTilePatch(3, 4, "a");
  setMinimapTilePatch(3, 4, "a");  // the same name: no change
  setMinimapTilePatch(256, 0, "b");
  setMinimapTilePatch(5, 5, "");  // absent: no change
  EXPECT_EQ(minimapTilePatchRevision(), start + 1);
  EXPECT_EQ(minimapTilePatches().at(3 + 256 * 4), "a");
  setMinimapTilePatch(3, 4, "b");
  setMinimapTilePatch(3, 4, "");
  EXPECT_EQ(minimapTilePatchRevision(), start + 3);
  EXPECT_TRUE(minimapTilePatches().empty());
}

class MinimapRingTest : public MinimapViewTest {
 protected:
  MinimapRing* loadRing(const std::string& attributes, float w, float h) {
    load("<mmring id='ring' " + attributes +
         " style='display: block; position: absolute; left: 0; top: 0; width: " + std::to_string(w) +
         "px; height: " + std::to_string(h) + "px'/>");
    return byId<MinimapRing>("ring");
  }
  // Texture x coordinates of the vertices at a point.
  std::vector<float> uAt(const std::vector<RecordedDraw>& draws, rml::Vector2f at) const {
    std::vector<float> out;
    for (const RecordedDraw& draw : draws)
      for (const rml::Vertex& v : render.geometryOf(draw)->vertices)
        if (std::abs(v.position.x - at.x) < 1e-3f && std::abs(v.position.y - at.y) < 1e-3f)
          out.push_back(v.texCoord.x);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(MinimapRingTest, LayoutScalesWithTheBoxAndArtSetsTheTextureScale) {
  MinimapRing* ring = loadRing("art='ringart' skin='frame'", 130, 132);
  std::vector<RecordedDraw> draws = frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(render.sourceOf(draws[0].texture), "vantrel:hud:ringart");
  EXPECT_EQ(std::count(render.loads.begin(), render.loads.end(), "vantrel:skin:frame"), 0);
  const float sx = 70.0f / 128, sy = 92.0f / 128;
  EXPECT_FLOAT_EQ(ring->uvScale().x, sx);
  EXPECT_FLOAT_EQ(ring->uvScale().y, sy);
  // Layout point (112, 97) at one pixel per unit: the right piece mirrors it
  // (texture x 18), the compass piece does not (texture x 112).
  EXPECT_EQ(uAt(draws, {112, 56}), (std::vector<float>{18 / 140.0f * sx, 112 / 140.0f * sx}));

  // Twice as wide: every x doubles.
  document->GetElementById("ring")->SetProperty("width", "260px");
  draws = frame();
  EXPECT_EQ(uAt(draws, {224, 56}), (std::vector<float>{18 / 140.0f * sx, 112 / 140.0f * sx}));
}

TEST_F(MinimapRingTest, MissingArtLeavesTheRingEmptyAndLoadsAreTriedOncePerSecond) {
  loadRing("art='nothing' skin='frame'", 130, 132);
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(render.loads.empty());

  render.failing.insert("vantrel:skin:frame");
  loadRing("skin='frame'", 130, 132);
  render.loads.clear();
  const struct {
    double at;
    long loads;
  } steps[] = {{100, 1}, {100.5, 1}, {101, 2}, {101.2, 2}};
  for (const auto& step : steps) {
    system.now = step.at;
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(std::count(render.loads.begin(), render.loads.end(), "vantrel:skin:frame"), step.loads)
        << step.at;
  }
  render.failing.clear();
  system.now = 102;
  EXPECT_EQ(frame().size(), 1u);
}

}  // namespace
}  // namespace vantrel::ui::test
