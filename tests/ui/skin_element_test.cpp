// The skin element: its modes over a synthetic skin pack, sprite animation on
// an injected clock, the texture retry back-off, state pictures, the touch
// hit area of small buttons, and the bounds on pathological attributes.
#include <gtest/gtest.h>

#include "element_fixtures.h"
#include "ui/src/integration/classic_texture_pack.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui::test {
namespace {

struct SkinQuad {
  std::string source;
  rml::Vector2f p0, p1, uv0, uv1;
  std::array<int, 4> colour;
};

class SkinElementTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    std::vector<VskPicture> pictures = {
        {"btn", 16, 16, solidRgba(16, 16, 200, 0, 0)},   {"sheet", 8, 8, solidRgba(8, 8, 0, 200, 0)},
        {"tile", 10, 10, solidRgba(10, 10, 0, 0, 200)},  {"dot", 1, 1, solidRgba(1, 1, 9, 9, 9)},
        {"bar_left", 10, 4, solidRgba(10, 4, 1, 1, 1)},  {"bar_mid", 20, 4, solidRgba(20, 4, 2, 2, 2)},
        {"bar_right", 10, 4, solidRgba(10, 4, 3, 3, 3)}, {"com_windowclose", 4, 4, solidRgba(4, 4, 1, 1, 1)},
    };
    // A frame made only of left-hand pieces; its side's pixel (last column,
    // middle row) is the inner colour.
    std::vector<uint8_t> side = solidRgba(4, 6, 10, 20, 30);
    const size_t px = (3 * 4 + 3) * 4;
    side[px] = 40, side[px + 1] = 50, side[px + 2] = 60, side[px + 3] = 255;
    pictures.push_back({"lframe_left_side", 4, 6, side});
    pictures.push_back({"lframe_left_up", 4, 4, solidRgba(4, 4, 7, 7, 7)});
    pictures.push_back({"lframe_left_down", 4, 4, solidRgba(4, 4, 8, 8, 8)});
    pictures.push_back({"nframe_left_up", 4, 4, solidRgba(4, 4, 7, 7, 7)});
    for (const char* piece : {"left_up", "right_up", "left_down", "right_down"})
      pictures.push_back({std::string("frame_") + piece, 4, 4, solidRgba(4, 4, 5, 5, 5)});
    for (const char* piece : {"left_side", "right_side"})
      pictures.push_back({std::string("frame_") + piece, 4, 8, solidRgba(4, 8, 5, 5, 5)});
    for (const char* piece : {"mid_up", "mid_down"})
      pictures.push_back({std::string("frame_") + piece, 8, 4, solidRgba(8, 4, 5, 5, 5)});
    ASSERT_TRUE(pack.loadBytes(makeVsk(pictures)));
    currentSkinPack = &pack;
  }
  void TearDown() override {
    currentSkinPack = nullptr;
    ElementTest::TearDown();
  }
  // Every quad drawn in one frame, in draw order (fans come as one quad of their bounds).
  std::vector<SkinQuad> quads() {
    std::vector<SkinQuad> out;
    for (const RecordedDraw& d : frame()) {
      const RecordedGeometry* g = render.geometryOf(d);
      if (!g) continue;
      for (size_t i = 0; i + 3 < g->vertices.size(); i += 4) {
        const rml::Vertex& a = g->vertices[i];
        const rml::Vertex& c = g->vertices[i + 2];
        out.push_back({render.sourceOf(d.texture),
                       a.position,
                       c.position,
                       a.texCoord,
                       c.texCoord,
                       {a.colour[0], a.colour[1], a.colour[2], a.colour[3]}});
      }
    }
    return out;
  }
  SkinElement* skin(const std::string& attributes, int w, int h, const std::string& parent = "") {
    const std::string element = "<skin id='s' " + attributes +
                                " style='position: absolute; width: " + std::to_string(w) +
                                "px; height: " + std::to_string(h) + "px'/>";
    EXPECT_TRUE(load(parent.empty() ? element : parent + element + "</div>"));
    return byId<SkinElement>("s");
  }
  SkinImagePack pack;
};

TEST_F(SkinElementTest, StretchClipUvTintAndSuffixes) {
  skin("src='btn' clip='0.5' uv='0 0.25 1' tint='ff0000' alpha='0.5' smooth='1' blend='add'", 40, 20);
  const auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].source, "vantrel:skin:btn:smooth:add");
  EXPECT_EQ(q[0].p1, (rml::Vector2f{20, 20}));
  EXPECT_EQ(q[0].uv0, (rml::Vector2f{0, 0.25f}));
  EXPECT_EQ(q[0].uv1, (rml::Vector2f{0.5f, 1}));
  EXPECT_EQ(q[0].colour, (std::array<int, 4>{128, 0, 0, 128}));
  context->UnloadDocument(document);
  skin("src='btn' tint='ff00zz'", 10, 10);
  EXPECT_EQ(quads()[0].colour, (std::array<int, 4>{255, 255, 255, 255}));
  context->UnloadDocument(document);
  // Stretch asks for pictures the pack does not know, and an unknown mode stretches.
  skin("src='nothing' mode='sideways'", 10, 10);
  render.loadEverything = true;
  EXPECT_EQ(quads()[0].source, "vantrel:skin:nothing");
}

TEST_F(SkinElementTest, FitTileAndSlice) {
  skin("src='btn' mode='fit'", 40, 20);
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].p0, (rml::Vector2f{10, 0}));
  EXPECT_EQ(q[0].p1, (rml::Vector2f{30, 20}));
  context->UnloadDocument(document);

  skin("src='tile' mode='tile'", 25, 12);
  q = quads();
  ASSERT_EQ(q.size(), 6u);  // 3 columns x 2 rows, the last of each cut
  EXPECT_EQ(q[2].p1, (rml::Vector2f{25, 10}));
  EXPECT_EQ(q[2].uv1, (rml::Vector2f{0.5f, 1}));
  EXPECT_EQ(q[5].uv1, (rml::Vector2f{0.5f, 0.2f}));
  context->UnloadDocument(document);

  skin("src='btn' mode='slice' slice='4'", 40, 20);
  q = quads();
  ASSERT_EQ(q.size(), 9u);
  EXPECT_EQ(q[4].p0, (rml::Vector2f{4, 4}));
  EXPECT_EQ(q[4].uv0, (rml::Vector2f{0.25f, 0.25f}));
  EXPECT_EQ(q[8].p1, (rml::Vector2f{40, 20}));
  context->UnloadDocument(document);
  // Narrower than twice the edge: the middle column has no width and is left out.
  skin("src='btn' mode='slice' edge='6'", 10, 20);
  q = quads();
  EXPECT_EQ(q.size(), 6u);
  context->UnloadDocument(document);
  skin("src='unknown' mode='slice'", 10, 20);
  EXPECT_TRUE(quads().empty());
}

TEST_F(SkinElementTest, SpriteSheetOnceCountAndFixedFrame) {
  skin("src='sheet' mode='frames' cols='4' rows='2' once='1' count='3'", 20, 20);
  std::vector<float> lefts;
  for (double t : {0.0, 0.05, 0.1}) {
    system.now = t;
    const auto q = quads();
    ASSERT_EQ(q.size(), 1u) << t;
    lefts.push_back(q[0].uv0.x);
  }
  EXPECT_EQ(lefts, (std::vector<float>{0, 0.25f, 0.5f}));
  system.now = 0.15;
  EXPECT_TRUE(quads().empty());
  context->UnloadDocument(document);

  system.now = 1;
  skin("src='sheet' mode='frames' cols='4' rows='2' once='1' count='0'", 20, 20);
  EXPECT_EQ(quads().size(), 1u);
  system.now = 1.05;
  EXPECT_TRUE(quads().empty());
  context->UnloadDocument(document);

  skin("src='sheet' mode='frames' cols='2' rows='2' frame='99'", 20, 20);
  const auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].uv0, (rml::Vector2f{0.5f, 0.5f}));
  EXPECT_EQ(q[0].uv1, (rml::Vector2f{1, 1}));
  EXPECT_EQ(byId<SkinElement>("s")->frameIndex(), 3);
}

TEST_F(SkinElementTest, LoopingSpritesSeedStartReverseAndCircle) {
  system.now = 12.345;
  ASSERT_TRUE(
      load("<skin id='a' src='sheet' mode='frames' cols='3' rows='3' seed='x' style='position: absolute; "
           "width: 8px; height: 8px'/>"
           "<skin id='b' src='sheet' mode='frames' cols='3' rows='3' seed='x' style='position: absolute; "
           "width: 8px; height: 8px'/>"
           "<skin id='c' src='sheet' mode='frames' cols='3' rows='3' start='1' style='position: absolute; "
           "width: 8px; height: 8px'/>"
           "<skin id='r' src='sheet' mode='frames' cols='3' rows='3' start='1' reverse='1' period='100' "
           "style='position: absolute; width: 8px; height: 8px'/>"
           "<skin id='o' src='sheet' mode='frames' cols='3' rows='3' circle='1' style='position: absolute; "
           "width: 8px; height: 8px'/>"));
  frame();
  EXPECT_EQ(byId<SkinElement>("c")->frameIndex(), 0);
  EXPECT_EQ(byId<SkinElement>("r")->frameIndex(), 8);
  std::vector<int64_t> reverse;
  for (int step = 0; step < 12; ++step) {
    system.now += 0.05;
    frame();
    EXPECT_EQ(byId<SkinElement>("a")->frameIndex(), byId<SkinElement>("b")->frameIndex());
    if (step % 2 == 1) reverse.push_back(byId<SkinElement>("r")->frameIndex());
  }
  EXPECT_EQ(reverse, (std::vector<int64_t>{7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(byId<SkinElement>("c")->frameIndex(), 12 % 9);
  // The round form is a fan of 40 triangles about the cell's centre.
  const RecordedGeometry* fan = nullptr;
  for (const auto& [handle, g] : render.geometries)
    if (g.vertices.size() == 41) fan = &g;
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->indices.size(), 120u);
}

TEST_F(SkinElementTest, CornersHbarAndNotify) {
  skin("src='frame' mode='corners'", 100, 100);
  auto q = quads();
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0].source, "vantrel:skin:frame_left_up");
  EXPECT_EQ(q[3].p0, (rml::Vector2f{58, 58}));
  EXPECT_EQ(q[3].p1, (rml::Vector2f{100, 100}));
  context->UnloadDocument(document);

  // 1.5 middle widths between the ends: one full middle and one squeezed.
  skin("src='bar' mode='hbar'", 50, 4);
  q = quads();
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[1].p0.x, 10);
  EXPECT_EQ(q[1].p1.x, 30);
  EXPECT_EQ(q[2].p0.x, 30);
  EXPECT_EQ(q[2].p1.x, 40);
  EXPECT_EQ(q[2].uv1, (rml::Vector2f{1, 1}));
  EXPECT_EQ(q[3].p0.x, 40);
  context->UnloadDocument(document);
  skin("src='nobar' mode='hbar'", 50, 4);
  EXPECT_TRUE(quads().empty());
  context->UnloadDocument(document);

  skin("mode='notify' src='x' rgb='ff8000'", 79, 40);
  q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].source, "");
  EXPECT_EQ(q[0].colour, (std::array<int, 4>{128, 64, 0, 128}));
  context->UnloadDocument(document);
  skin("mode='notify' src='x' rgb='zz' alpha='0.5'", 100, 40);
  q = quads();
  // 17 x 81 cells less those of weight 0 (columns 0, 1, 79 and 80).
  EXPECT_EQ(q.size(), 17u * 77);
  int brightest = 0;
  for (const SkinQuad& s : q) brightest = std::max(brightest, s.colour[3]);
  EXPECT_EQ(brightest, 128 * 128 / 255);  // the middle at 128, times alpha 128
}

TEST_F(SkinElementTest, PiecesFrames) {
  // Tiled edges (the default) with a fill colour.
  skin("src='frame' mode='pieces' fill='00ff0080'", 20, 16);
  auto q = quads();
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0].source, "");
  EXPECT_EQ(q[0].colour, (std::array<int, 4>{0, 128, 0, 128}));
  EXPECT_EQ(q[0].p0, (rml::Vector2f{4, 4}));
  EXPECT_EQ(q[0].p1, (rml::Vector2f{16, 12}));
  int corners = 0;
  for (const SkinQuad& s : q)
    corners += s.source.find("_right_down") != std::string::npos && s.p0 == rml::Vector2f{16, 12};
  EXPECT_EQ(corners, 1);
  context->UnloadDocument(document);

  // Left-hand pieces only: the inner area takes the side's pixel, the top band
  // the last texel column of the corner.
  skin("src='lframe' mode='pieces'", 20, 16);
  q = quads();
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0].source, "");
  EXPECT_EQ(q[0].colour, (std::array<int, 4>{40, 50, 60, 255}));
  bool band = false;
  for (const SkinQuad& s : q) band |= s.source == "vantrel:skin:lframe_left_up" && s.uv0.x == 0.75f;
  EXPECT_TRUE(band);
  context->UnloadDocument(document);

  // Its side is unknown: no fill is read.
  skin("src='nframe' mode='pieces'", 20, 16);
  for (const SkinQuad& s : quads()) EXPECT_NE(s.source, "");
  context->UnloadDocument(document);

  skin("src='frame' mode='pieces' edges='stretch' bg='tile'", 20, 16);
  q = quads();
  EXPECT_EQ(q[0].source, "vantrel:skin:tile");
  EXPECT_EQ(q.size(), 4u + 4 + 4);  // bg tiles (2 x 2), four stretched edges, four corners
}

TEST_F(SkinElementTest, PiecesFillIsSkippedForClassicSizedSides) {
  ClassicPackDouble classic;
  classic.add("lframe_left_side", 5, 6);  // sizes disagree: a size-only entry without pixels
  ClassicTexturePack::current = &classic;
  skin("src='lframe' mode='pieces'", 20, 16);
  for (const SkinQuad& s : quads()) EXPECT_NE(s.source, "");
  ClassicTexturePack::current = nullptr;
}

TEST_F(SkinElementTest, StatePictureFallsBackToSrc) {
  skin("src='btn' src-disabled='gone'", 10, 10, "<div class='disabled'>");
  EXPECT_EQ(quads()[0].source, "vantrel:skin:btn");
  context->UnloadDocument(document);
  skin("src='btn' src-disabled='tile'", 10, 10, "<div class='disabled'>");
  EXPECT_EQ(quads()[0].source, "vantrel:skin:tile");
}

TEST_F(SkinElementTest, FailedTexturesAreRetriedOnABackOff) {
  render.failing.insert("vantrel:skin:btn");
  SkinElement* s = skin("src='btn'", 10, 10);
  std::vector<double> rebuildTimes;
  uint32_t seen = 0;
  for (int tenth = 0; tenth <= 600; ++tenth) {
    system.now = tenth / 10.0;
    frame();
    if (s->rebuilds() != seen) {
      seen = s->rebuilds();
      rebuildTimes.push_back(system.now);
    }
  }
  EXPECT_EQ(rebuildTimes, (std::vector<double>{0, 1, 3, 7, 15, 31, 47}));
  EXPECT_DOUBLE_EQ(s->retry().interval(), 16);
  // A new skin pack resets the interval; a successful rebuild clears the failure.
  SkinImagePack fresh;
  ASSERT_TRUE(fresh.loadBytes(makeVsk({{"btn", 2, 2, solidRgba(2, 2, 1, 1, 1)}})));
  currentSkinPack = &fresh;
  frame();
  EXPECT_DOUBLE_EQ(s->retry().interval(), 1);
  EXPECT_TRUE(s->retry().failed());
  render.failing.clear();
  system.now += 1;
  frame();
  EXPECT_FALSE(s->retry().failed());
  const uint32_t after = s->rebuilds();
  system.now += 20;
  frame();
  EXPECT_EQ(s->rebuilds(), after);
  currentSkinPack = &pack;
}

TEST_F(SkinElementTest, ClassicPackChangeRebuilds) {
  SkinElement* s = skin("src='btn'", 10, 10);
  frame();
  const uint32_t before = s->rebuilds();
  ClassicPackDouble classic;
  ClassicTexturePack::current = &classic;
  frame();
  EXPECT_EQ(s->rebuilds(), before + 1);
  ClassicTexturePack::current = nullptr;
  frame();
  EXPECT_EQ(s->rebuilds(), before + 2);
  // Without a skin pack nothing is drawn and the pieces stay.
  currentSkinPack = nullptr;
  EXPECT_TRUE(frame().empty());
  currentSkinPack = &pack;
}

TEST_F(SkinElementTest, TouchLayoutEnlargesSmallCloseButtons) {
  struct Case {
    bool touch;
    const char* size;
    const char* cls;
    const char* expectWidth;  // null: unchanged
  } cases[] = {
      {true, "20", "sk", "30dp"},
      {true, "27", "sk", nullptr},
      {false, "20", "sk", nullptr},
      {true, "20", "other", nullptr},
  };
  for (const Case& c : cases) {
    touchLayoutSkin = c.touch;
    const std::string parent =
        std::string("<div id='p' data-action='close' style='position: absolute; width: ") + c.size +
        "dp; height: " + c.size + "dp'>";
    ASSERT_TRUE(load(parent + "<skin class='" + c.cls +
                     "' src='ui/com_windowclose' style='width: 10px; height: 10px'/></div>"));
    frame();
    rml::Element* p = document->GetElementById("p");
    const rml::PropertyValue* width = p->GetLocalProperty("width");
    const rml::PropertyValue* margin = p->GetLocalProperty("margin-left");
    if (c.expectWidth) {
      ASSERT_NE(width, nullptr);
      EXPECT_FLOAT_EQ(p->GetBoxSize(rml::BoxArea::Border).x, 30.f) << c.size;
      ASSERT_NE(margin, nullptr);
      EXPECT_FLOAT_EQ(p->layout().margin[3], -5.f);
    } else {
      EXPECT_FLOAT_EQ(p->GetBoxSize(rml::BoxArea::Border).x, std::stof(c.size)) << c.size << " " << c.cls;
    }
    context->UnloadDocument(document);
  }
}

TEST_F(SkinElementTest, PathologicalTilesDrawOneQuadWithOneWarning) {
  SkinElement* s = skin("src='dot' mode='tile'", 400, 300);
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].p1, (rml::Vector2f{400, 300}));
  s->SetProperty("width", "390px");
  frame();
  EXPECT_EQ(system.count("needs more than 16384 quads"), 1u);
  context->UnloadDocument(document);
  skin("src='sheet' mode='frames' cols='2000000000' rows='2000000000' frame='2147483647'", 10, 10);
  EXPECT_EQ(quads().size(), 1u);
  EXPECT_EQ(byId<SkinElement>("s")->frameIndex(), 2147483647);
}

}  // namespace
}  // namespace vantrel::ui::test
