// The render interface drawing for real (GL 4.3 on Mesa's llvmpipe under
// Xvfb): one document using every texture source scheme over synthetic packs,
// checked at fixed points and against a reference picture, and cover pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gfx_render.h"
#include "reference_picture.h"
#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/minimap_tile_table.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

using rml::test::Image;

const std::filesystem::path kRenderData = std::filesystem::path(VANTREL_TEST_DATA) / "render";
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A picture of w x h whose four quadrants have the given colours (0xRRGGBB),
// top-left, top-right, bottom-left, bottom-right.
std::vector<uint8_t> quadrants(uint32_t w, uint32_t h, std::array<uint32_t, 4> colours) {
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = colours[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
      out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
    }
  return out;
}

class RenderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kWidth, kHeight, error)) << error;
    ri = std::make_unique<BgfxRenderInterface>();
    ASSERT_TRUE(ri->init());
  }
  void TearDown() override {
    if (context) rml::Shutdown();
    rml::SetRenderInterface(nullptr);
    ri.reset();
    if (gfx::isValid(atlas)) gfx::destroy(atlas);
    currentSkinPack = nullptr;
    currentHudArtPack = nullptr;
    fieldTileTable = nullptr;
  }

  void expectMatchesReference(const Image& image, const std::string& name) {
    rml::test::expectReferencePicture(image, kRenderData / (name + ".png"));
  }

  rml::test::GfxWindow window;
  std::unique_ptr<BgfxRenderInterface> ri;
  rml::Context* context = nullptr;
  gfx::TextureHandle atlas;
};

TEST_F(RenderGlTest, EverySourceSchemeDraws) {
  SkinImagePack skin;
  ASSERT_TRUE(skin.loadBytes(
      makeVsk({{"red", 8, 8, solidRgba(8, 8, 255, 0, 0)}, {"green", 4, 4, solidRgba(4, 4, 0, 255, 0)}})));
  currentSkinPack = &skin;
  HudArtPack hud;
  ASSERT_TRUE(hud.loadBytes(makeVha({{"blue", 16, 16, 16, 16, solidEtc2(16, 16, 0, 0, 15, 255)}})));
  currentHudArtPack = &hud;
  TempDir dir;
  dir.write("minimap.vmt", makeVmt(4, {{3, 4, solidEtc2(4, 4, 15, 8, 0)}}));
  MinimapTileTable field;
  ASSERT_TRUE(field.open(dir.file("minimap.vmt")));
  fieldTileTable = &field;
  ri->setDynImage("pic", 2, 1, std::vector<uint8_t>{255, 255, 0, 255, 255, 0, 255, 255});
  const std::vector<uint8_t> atlasPixels = quadrants(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  atlas = gfx::createTexture2D(2, 2, false, 1, gfx::TextureFormat::rgba8, BgfxRenderInterface::kPointSampler,
                               gfx::copy(atlasPixels.data(), uint32_t(atlasPixels.size())));
  ri->setIconAtlas(atlas, 2, 2);

  LogCapture log;
  rml::SetRenderInterface(ri.get());
  rml::Initialise();
  context = rml::CreateContext("sources", {kWidth, kHeight});
  rml::Document* doc = context->LoadDocumentFromMemory(R"(<rml><head><style>
    div { position: absolute; width: 40px; height: 40px; }
    #skin { left: 10px; top: 10px; decorator: image(vantrel:skin:red fill); }
    #add { left: 60px; top: 10px; background-color: #0000ff; }
    #add div { left: 0; top: 0; decorator: image(vantrel:skin:green:add fill); }
    #hud { left: 110px; top: 10px; decorator: image(vantrel:hud:blue fill); }
    #dyn { left: 160px; top: 10px; width: 80px; decorator: image(vantrel:dyn:pic fill); }
    #icon { left: 10px; top: 60px; decorator: image(vantrel:icon-atlas fill); }
    #gray { left: 60px; top: 60px; decorator: image(vantrel:icon-atlas-gray:100 fill); }
    #mm { left: 110px; top: 60px; decorator: image(vantrel:mm:3,4 fill); }
    #clip { left: 160px; top: 60px; width: 0; overflow: hidden; }
    #clip div { left: 0; top: 0; background-color: #ff00ff; }
  </style></head><body>
    <div id="skin"/><div id="add"><div/></div><div id="hud"/><div id="dyn"/>
    <div id="icon"/><div id="gray"/><div id="mm"/><div id="clip"><div/></div>
  </body></rml>)",
                                                       "sources.rml");
  doc->Show(rml::FocusFlag::None);
  context->Update();
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x202020ff);
  gfx::touch(0);
  ri->beginFrame(0, kWidth, kHeight);
  context->Render();
  ri->flushBatch();
  const Image image = window.grab();
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().second;

  struct Point {
    const char* what;
    int x, y;
    uint32_t rgb;
  };
  const std::vector<Point> points = {
      {"skin", 30, 30, 0xFF0000},
      {"additive skin over blue", 80, 30, 0x00FFFF},
      {"hud art", 130, 30, solidEtc2Colour(0, 0, 15)},
      {"dynamic image, left", 170, 30, 0xFFFF00},
      {"dynamic image, right", 230, 30, 0xFF00FF},
      {"icon atlas, top left", 20, 70, 0xFF0000},
      {"icon atlas, bottom right", 40, 90, 0xFFFFFF},
      {"gray red", 70, 70, 0x363636},
      {"gray green", 90, 70, 0xB6B6B6},
      {"gray blue", 70, 90, 0x121212},
      {"minimap tile", 130, 80, solidEtc2Colour(15, 8, 0)},
      {"zero-width clip", 170, 80, 0x202020},
      {"background", 300, 200, 0x202020},
  };
  for (const Point& p : points) EXPECT_EQ(image.rgb(p.x, p.y), p.rgb) << p.what;
  EXPECT_EQ(ri->stats().culled, 1);
  expectMatchesReference(image, "ui_sources");
}

TEST_F(RenderGlTest, CoverPictureFillsTheViewFromItsAnchor) {
  // 64 x 64: green | yellow over red | blue. At 320 x 240 the cover scale is 5,
  // so 48 of the 64 rows show.
  ri->setDynImage("cover", 64, 64, quadrants(64, 64, {0x00FF00, 0xFFFF00, 0xFF0000, 0x0000FF}));
  struct Case {
    float anchor;
    uint32_t topLeft, middleLeft, bottomRight;
  };
  for (const Case& c :
       std::vector<Case>{{2.0f, 0x00FF00, 0xFF0000, 0x0000FF}, {0.0f, 0x00FF00, 0x00FF00, 0x0000FF}}) {
    ri->drawCoverImage(0, kWidth, kHeight, "cover", c.anchor);
    const Image image = window.grab();
    EXPECT_EQ(image.rgb(80, 40), c.topLeft) << c.anchor;
    EXPECT_EQ(image.rgb(80, 120), c.middleLeft) << c.anchor;
    EXPECT_EQ(image.rgb(240, 230), c.bottomRight) << c.anchor;
    // Horizontally centred: the columns split in the middle of the view (one
    // texel spans 5 px, blended over the last half texel).
    EXPECT_EQ(image.rgb(157, 230), 0xFF0000u) << c.anchor;
    EXPECT_EQ(image.rgb(163, 230), 0x0000FFu) << c.anchor;
    if (c.anchor > 1) {
      // The anchor clamps to 1: the bottom edge of the picture shows; its rows 32..63 start 80 px down.
      EXPECT_EQ(image.rgb(80, 77), 0x00FF00u);
      EXPECT_EQ(image.rgb(80, 83), 0xFF0000u);
      EXPECT_EQ(image.rgb(80, 239), 0xFF0000u);
    }
  }
}

}  // namespace
}  // namespace vantrel::ui::test
