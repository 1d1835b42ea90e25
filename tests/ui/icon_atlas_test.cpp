// The icon atlas cache (cells on demand, least recently drawn cell reused, its
// throttled log lines) and the two elements that draw from it: the round icon
// of the mesh family and the "icon" element.
#include <gtest/gtest.h>

#include <cstdlib>

#include "element_fixtures.h"
#include "gfx/gfx.h"

namespace vantrel::ui::test {
namespace {

class IconAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rml::SetSystemInterface(&system);
    startNoopRenderer();
  }
  void TearDown() override {
    standard.release();
    hd.release();
    gfx::shutdown();
    rml::SetSystemInterface(nullptr);
  }
  ClockedSystem system;
  IconPack pack{10, 36};
  IconAtlasCache standard, hd;
};

TEST_F(IconAtlasTest, InitInstallsAndRefuses) {
  EXPECT_FALSE(standard.init(&pack.atlas, 0, 16, false));
  EXPECT_FALSE(standard.enabled());
  EXPECT_EQ(standardIconAtlas, nullptr);
  EXPECT_FALSE(standard.init(nullptr, 16, 16, false));
  ASSERT_TRUE(standard.init(&pack.atlas, 16, 16, false));
  EXPECT_EQ(standardIconAtlas, &standard);
  ASSERT_TRUE(hd.init(&pack.atlas, 8, 8, true));
  EXPECT_EQ(hdIconAtlas, &hd);
  EXPECT_EQ(standard.stats().texels, uint64_t(16 * 36) * (16 * 36));
  standard.release();
  EXPECT_EQ(standardIconAtlas, nullptr);
  EXPECT_EQ(hdIconAtlas, &hd);
  EXPECT_EQ(standard.cellFor(0), -1);
}

TEST_F(IconAtlasTest, FailedInitLeavesNoPointerAndTheHdSwitch) {
  // A failed init of an enabled cache releases it first: no pointer is left.
  ASSERT_TRUE(hd.init(&pack.atlas, 8, 8, true));
  EXPECT_FALSE(hd.init(&pack.atlas, 0, 8, true));
  EXPECT_FALSE(hd.enabled());
  EXPECT_FALSE(gfx::isValid(hd.texture()));
  EXPECT_EQ(hdIconAtlas, nullptr);
  EXPECT_EQ(standardIconAtlas, nullptr);

  struct Case {
    const char* value;  // null: unset
    bool wanted;
  };
  for (Case c : {Case{nullptr, true}, Case{"0", false}, Case{"0x", false}, Case{"1", true}, Case{"", true},
                 Case{" 0", true}}) {
    if (c.value)
      setenv("VANTREL_HDICONS", c.value, 1);
    else
      unsetenv("VANTREL_HDICONS");
    EXPECT_EQ(hdIconAtlasWanted(), c.wanted) << (c.value ? c.value : "unset");
  }
  unsetenv("VANTREL_HDICONS");
}

TEST_F(IconAtlasTest, RendererWithoutEtc2IsRefusedWithAWarning) {
  gfx::shutdown();
  gfx::Caps caps;
  caps.formats[size_t(gfx::TextureFormat::rgba8)] = gfx::kCapsFormat2D;
  gfx::InitDesc desc;
  desc.type = gfx::RendererType::noop;
  desc.noop.capsOverride = &caps;
  ASSERT_TRUE(gfx::init(desc));
  EXPECT_FALSE(standard.init(&pack.atlas, 16, 16, false));
  EXPECT_EQ(system.count("UI: icon atlas disabled, the renderer cannot sample ETC2 textures"), 1u);
  EXPECT_EQ(standardIconAtlas, nullptr);
}

TEST_F(IconAtlasTest, CellUvIsInsetByTwoTexels) {
  ASSERT_TRUE(standard.init(&pack.atlas, 16, 16, false));
  float u0, v0, u1, v1;
  standard.cellUv(17, u0, v0, u1, v1);
  EXPECT_FLOAT_EQ(u0, 38.f / 576);
  EXPECT_FLOAT_EQ(v0, 38.f / 576);
  EXPECT_FLOAT_EQ(u1, 70.f / 576);
  EXPECT_FLOAT_EQ(v1, 70.f / 576);
}

TEST_F(IconAtlasTest, LeastRecentlyDrawnCellIsReusedNeverOneDrawnThisFrame) {
  ASSERT_TRUE(standard.init(&pack.atlas, 4, 1, false));
  auto untilFrame = [&](uint64_t f) {
    while (standard.frame() < f) standard.beginFrame();
  };
  for (uint32_t icon = 0; icon < 4; ++icon) EXPECT_EQ(standard.cellFor(icon), int(icon));
  untilFrame(3);
  standard.cellFor(1), standard.cellFor(2);
  untilFrame(5);
  standard.cellFor(0);
  untilFrame(7);
  standard.cellFor(3);
  // Last drawn in frames 5, 3, 3, 7; now frame 8.
  untilFrame(8);
  EXPECT_EQ(standard.cellFor(4), 1);
  EXPECT_EQ(standard.cellFor(5), 2);
  EXPECT_EQ(standard.cellFor(6), 0);
  EXPECT_EQ(standard.cellFor(7), 3);
  EXPECT_EQ(standard.cellFor(8), -1);  // every cell drawn in frame 8
  EXPECT_EQ(standard.cellFor(4), 1);   // resident: no upload
  const IconAtlasStats stats = standard.stats();
  EXPECT_EQ(stats.uploads, 8u);
  EXPECT_EQ(stats.evictions, 4u);
  EXPECT_EQ(stats.skips, 1u);
}

TEST_F(IconAtlasTest, MissesAndSkipsAreLoggedSparingly) {
  ASSERT_TRUE(standard.init(&pack.atlas, 1, 1, false));
  for (uint32_t icon = 100; icon < 112; ++icon) EXPECT_EQ(standard.cellFor(icon), -1);
  EXPECT_EQ(system.count("is outside icons.via (10 cells)"), 8u);
  EXPECT_EQ(system.count("UI: icon 100 is outside icons.via (10 cells)"), 1u);
  EXPECT_EQ(standard.misses(), 12u);
  EXPECT_EQ(standard.cellFor(IconAtlasCache::kNoIcon), -1);
  ASSERT_EQ(standard.cellFor(0), 0);
  for (uint32_t icon = 1; icon < 10; ++icon) EXPECT_EQ(standard.cellFor(icon), -1);
  EXPECT_EQ(system.count("UI: icon atlas full (1 cells in use this frame), icon"), 4u);
  EXPECT_EQ(system.count("icon 1 skipped (1 skips)"), 1u);
  EXPECT_EQ(system.count("icon 2 skipped (2 skips)"), 1u);
  EXPECT_EQ(system.count("icon 4 skipped (4 skips)"), 1u);
  EXPECT_EQ(system.count("icon 8 skipped (8 skips)"), 1u);
}

// The elements over both atlases, in a context on the recording interface.
class IconElementTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    startNoopRenderer();
    ASSERT_TRUE(standard.init(&standardPack.atlas, 16, 16, false));
  }
  void TearDown() override {
    standard.release();
    hd.release();
    gfx::shutdown();
    iconPointSampling = true;
    ElementTest::TearDown();
  }
  // The draws whose texture was loaded from `source`.
  std::vector<RecordedDraw> drawsOf(const std::vector<RecordedDraw>& draws, const std::string& source) {
    std::vector<RecordedDraw> out;
    for (const RecordedDraw& d : draws)
      if (render.sourceOf(d.texture) == source) out.push_back(d);
    return out;
  }
  IconPack standardPack{10, 36};
  IconPack hdPack{10, 72};
  IconAtlasCache standard, hd;
};

TEST_F(IconElementTest, RoundIconZoomDimAndHdSwitch) {
  ASSERT_TRUE(load(
      "<cicon id='a' iid='3' zoom='0.5' style='position: absolute; width: 40px; height: 40px'/>"
      "<cicon id='b' iid='4' dim='100' style='position: absolute; top: 50px; width: 40px; height: 40px'/>"));
  auto draws = frame();
  ASSERT_EQ(draws.size(), 2u);
  const RecordedGeometry* a = render.geometryOf(draws[0]);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->vertices.size(), 41u);
  EXPECT_EQ(render.sourceOf(draws[0].texture), "vantrel:icon-atlas");
  // Zoom below 1 counts as 1: the rim at 3 o'clock samples the cell's right edge.
  float u0, v0, u1, v1;
  standard.cellUv(byId<CIcon>("a")->builtCell(), u0, v0, u1, v1);
  EXPECT_NEAR(a->vertices[1].texCoord.x, u1, 1e-6);
  EXPECT_NEAR(a->vertices[11].texCoord.y, v1, 1e-6);
  EXPECT_EQ(render.geometryOf(draws[1])->vertices[0].colour[0], 102);  // 0.4 x 255

  // The HD atlas arrives holding the icons: the next frame rebuilds with "hd!".
  ASSERT_TRUE(hd.init(&hdPack.atlas, 8, 8, true));
  hd.availability = {0, 0, 0, 1};  // icon 3 served; icon 4 lies outside the table
  draws = frame();
  EXPECT_EQ(drawsOf(draws, "hd!vantrel:icon-atlas").size(), 1u);
  EXPECT_EQ(drawsOf(draws, "vantrel:icon-atlas").size(), 1u);
  EXPECT_TRUE(byId<CIcon>("a")->builtFromHd());
  EXPECT_FALSE(byId<CIcon>("b")->builtFromHd());
  const uint32_t builds = byId<CIcon>("a")->builds();
  frame();
  EXPECT_EQ(byId<CIcon>("a")->builds(), builds);
}

TEST_F(IconElementTest, RoundIconRebuildsWhenItsCellMoves) {
  ASSERT_TRUE(standard.init(&standardPack.atlas, 2, 1, false));
  ASSERT_TRUE(load("<cicon id='c' iid='5' style='position: absolute; width: 40px; height: 40px'/>"));
  frame();
  CIcon* icon = byId<CIcon>("c");
  ASSERT_EQ(icon->builtCell(), 0);
  // Others take both cells (icon 5 is evicted), then cell 0 is drawn again.
  standard.beginFrame();
  standard.cellFor(7), standard.cellFor(8);
  standard.beginFrame();
  standard.cellFor(8);
  const uint32_t builds = icon->builds();
  frame();
  EXPECT_EQ(icon->builds(), builds + 1);
  EXPECT_EQ(icon->builtCell(), 1);
}

TEST_F(IconElementTest, IconColourArithmetic) {
  struct Case {
    const char* attributes;
    std::array<int, 4> colour;
  } cases[] = {
      {"dim='50'", {179, 179, 179, 179}},
      {"dim='100' bright='50'", {51, 51, 51, 102}},
      {"dim='250' bright='50'", {51, 51, 51, 102}},
      {"bright='-5'", {0, 0, 0, 255}},
      {"", {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(std::string("<icon iid='2' ") + c.attributes +
                     " style='position: absolute; width: 20px; height: 20px'/>"));
    const auto draws = frame();
    ASSERT_EQ(draws.size(), 1u) << c.attributes;
    const rml::Vertex& v = render.geometryOf(draws[0])->vertices[0];
    EXPECT_EQ((std::array<int, 4>{v.colour[0], v.colour[1], v.colour[2], v.colour[3]}), c.colour)
        << c.attributes;
    context->UnloadDocument(document);
  }
}

TEST_F(IconElementTest, TextureSourceFollowsGraySizeAndSmoothing) {
  struct Case {
    const char* attributes;
    int width, height;
    const char* source;
  } cases[] = {
      {"gray='40'", 48, 48, "vantrel:icon-atlas-gray:40:point"},
      {"gray='40'", 31, 48, "vantrel:icon-atlas-gray:40"},
      {"smooth='1'", 48, 48, "vantrel:icon-atlas"},
      {"", 32, 32, "vantrel:icon-atlas:point"},
      {"circle='1'", 20, 20, "vantrel:icon-atlas"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(std::string("<icon iid='1' ") + c.attributes + " style='position: absolute; width: " +
                     std::to_string(c.width) + "px; height: " + std::to_string(c.height) + "px'/>"));
    const auto draws = frame();
    ASSERT_EQ(draws.size(), 1u) << c.attributes;
    EXPECT_EQ(render.sourceOf(draws[0].texture), c.source) << c.attributes << " " << c.width;
    context->UnloadDocument(document);
  }
  ASSERT_TRUE(load("<icon iid='1' circle='1' style='position: absolute; width: 20px; height: 20px'/>"));
  const auto draws = frame();
  EXPECT_EQ(render.geometryOf(draws[0])->vertices.size(), 41u);
}

TEST_F(IconElementTest, HdAtlasServesWithoutPointSampling) {
  ASSERT_TRUE(hd.init(&hdPack.atlas, 8, 8, true));
  ASSERT_TRUE(load("<icon iid='1' gray='10' style='position: absolute; width: 48px; height: 48px'/>"));
  const auto draws = frame();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(render.sourceOf(draws[0].texture), "hd!vantrel:icon-atlas-gray:10");
}

TEST_F(IconElementTest, NegativeIdsDrawNothingAndOnlyItsAttributesRebuild) {
  ASSERT_TRUE(load("<icon id='i' iid='-7' style='position: absolute; width: 20px; height: 20px'/>"));
  EXPECT_TRUE(frame().empty());
  IconElement* icon = byId<IconElement>("i");
  icon->SetAttribute("iid", std::string("3"));
  EXPECT_EQ(frame().size(), 1u);
  const uint32_t builds = icon->builds();
  icon->SetAttribute("class", std::string("other"));
  icon->SetAttribute("data-x", std::string("1"));
  frame();
  EXPECT_EQ(icon->builds(), builds);
  icon->SetAttribute("dim", std::string("10"));
  frame();
  EXPECT_EQ(icon->builds(), builds + 1);
  // No standard atlas: nothing is drawn, whatever the HD atlas holds.
  standard.release();
  EXPECT_TRUE(frame().empty());
}

TEST_F(IconElementTest, IconQualitySwitchReadsTheFirstCharacter) {
  struct Case {
    const char* value;
    bool point;
  } cases[] = {{"0", false}, {"01", false}, {"1", true}, {"", true}, {"yes", true}};
  for (const Case& c : cases) {
    iconPointSampling = !c.point;
    ::setenv("VANTREL_ICONQ", c.value, 1);
    registerIconElement();
    EXPECT_EQ(iconPointSampling, c.point) << c.value;
  }
  ::unsetenv("VANTREL_ICONQ");
  iconPointSampling = false;
  registerIconElement();
  EXPECT_FALSE(iconPointSampling);  // unset: left as it was
}

}  // namespace
}  // namespace vantrel::ui::test
