// Every custom element drawn for real (GL 4.3 on Mesa's llvmpipe under Xvfb)
// through the UI render interface, over packs the test makes: colours at
// fixed points and a reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "element_fixtures.h"
#include "gfx_render.h"
#include "reference_picture.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui::test {
namespace {

const std::filesystem::path kElementRenderData = std::filesystem::path(VANTREL_TEST_DATA) / "render";
constexpr int kElementsWidth = 320;
constexpr int kElementsHeight = 160;

TEST(CustomElementsGl, EveryTagDrawsFromItsPacks) {
  rml::test::GfxWindow window;
  std::string error;
  ASSERT_TRUE(window.start(kElementsWidth, kElementsHeight, error)) << error;
  auto ri = std::make_unique<BgfxRenderInterface>();
  ASSERT_TRUE(ri->init());

  SkinImagePack skin;
  ASSERT_TRUE(skin.loadBytes(makeVsk({{"red", 8, 8, solidRgba(8, 8, 255, 0, 0)}})));
  currentSkinPack = &skin;
  HudArtPack hud;
  ASSERT_TRUE(hud.loadBytes(makeVha({{"blue", 16, 16, 16, 16, solidEtc2(16, 16, 0, 0, 15, 255)}})));
  currentHudArtPack = &hud;
  IconPack icons(8, 36);
  IconAtlasCache atlas;
  ASSERT_TRUE(atlas.init(&icons.atlas, 4, 4, false));
  ri->setIconAtlas(atlas.texture(), 4 * 36, 4 * 36);
  ri->setDynImage("pic", 2, 1, std::vector<uint8_t>{255, 255, 0, 255, 255, 0, 255, 255});
  // The preview: a render target's rows come bottom first on GL, so the
  // element flips v; row 0 (red) shows at the bottom.
  const std::vector<uint8_t> previewPixels = {255, 0, 0, 255, 0, 255, 0, 255};
  gfx::TextureHandle preview =
      gfx::createTexture2D(1, 2, false, 1, gfx::TextureFormat::rgba8, BgfxRenderInterface::kPointSampler,
                           gfx::copy(previewPixels.data(), uint32_t(previewPixels.size())));
  ri->setPreviewTexture(preview, 1, 2);

  LogCapture log;
  rml::SetRenderInterface(ri.get());
  rml::Initialise();
  registerCustomElements();
  rml::Context* context = rml::CreateContext("elements", {kElementsWidth, kElementsHeight});
  rml::Document* doc = context->LoadDocumentFromMemory(R"(<rml><head><style>
    body { margin: 0; }
    .c { position: absolute; width: 40px; height: 40px; }
  </style></head><body>
    <gradbar class="c" style="left: 10px; top: 10px" stops="0:#ff0000,1:#0000ff"/>
    <disc class="c" style="left: 60px; top: 10px" c0="#00ff00" c1="#00ff00"/>
    <sweep class="c" style="left: 110px; top: 10px" frac="0.25" color="#0000ff"/>
    <dashring class="c" style="left: 160px; top: 10px" n="4" duty="0.2" w="0.25" color="#ffffff"/>
    <hudimg class="c" style="left: 210px; top: 10px" src="blue"/>
    <cicon class="c" style="left: 260px; top: 10px" iid="3"/>
    <tri class="c" style="left: 10px; top: 60px" color="#ffff00"/>
    <arcring class="c" style="left: 60px; top: 60px" stops="0:#ff00ff" inner="0.5"/>
    <bolt class="c" style="left: 110px; top: 60px" color="#ffffff"/>
    <fitview class="c" style="left: 160px; top: 60px"/>
    <dynimg class="c" style="left: 210px; top: 60px" name="pic" fit="stretch"/>
    <icon class="c" style="left: 260px; top: 60px" iid="5" circle="1"/>
    <skin class="c" style="left: 10px; top: 110px; width: 300px" src="red" mode="stretch" clip="0.5" alpha="0.5"/>
  </body></rml>)",
                                                       "elements.rml");
  ASSERT_NE(doc, nullptr);
  doc->Show(rml::FocusFlag::None);
  context->Update();
  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x202020ff);
  gfx::touch(0);
  ri->beginFrame(0, kElementsWidth, kElementsHeight);
  context->Render();
  ri->flushBatch();
  const rml::test::Image image = window.grab();
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().second;

  struct Point {
    const char* what;
    int x, y;
    uint32_t rgb;
    int tolerance;
  };
  const Point points[] = {
      // Pixel centres at t = 0.5/40, 20.5/40 and 39.5/40 of the bar.
      {"gradbar top", 30, 10, 0xFC0003, 3},
      {"gradbar middle", 30, 30, 0x7C0083, 3},
      {"gradbar bottom", 30, 49, 0x0300FC, 3},
      {"disc", 80, 30, 0x00FF00, 0},
      {"sweep 10:30", 115, 15, 0x0000FF, 0},
      {"sweep 1:30 empty", 145, 15, 0x202020, 0},
      {"dash at 3 o'clock", 197, 31, 0xFFFFFF, 0},
      {"dash gap at half past four", 192, 42, 0x202020, 0},
      {"hud art", 230, 30, solidEtc2Colour(0, 0, 15), 0},
      {"round icon", 280, 30, solidEtc2Colour(3, 5, 8), 0},
      {"round icon corner", 262, 12, 0x202020, 0},
      {"triangle base", 30, 98, 0xFFFF00, 0},
      {"triangle corner", 12, 62, 0x202020, 0},
      {"arc ring", 80, 64, 0xFF00FF, 0},
      {"arc ring hole", 80, 80, 0x202020, 0},
      {"bolt", 134, 73, 0xFFFFFF, 0},
      {"preview top", 180, 65, 0x00FF00, 0},
      {"preview bottom", 180, 95, 0xFF0000, 0},
      {"dynamic image left", 215, 80, 0xFFFF00, 0},
      {"dynamic image right", 245, 80, 0xFF00FF, 0},
      {"icon", 280, 80, solidEtc2Colour(5, 3, 8), 0},
      {"skin at half alpha", 50, 130, 0x8F1010, 2},
      {"skin clipped", 250, 130, 0x202020, 0},
  };
  for (const Point& p : points)
    EXPECT_TRUE(rgbNear(image.rgb(p.x, p.y), p.rgb, p.tolerance))
        << p.what << ": " << std::hex << image.rgb(p.x, p.y) << " want " << p.rgb;

  rml::test::expectReferencePicture(image, kElementRenderData / "custom_elements.png");

  rml::Shutdown();
  rml::Factory::clearInstancers();
  rml::SetRenderInterface(nullptr);
  ri.reset();
  atlas.release();
  gfx::destroy(preview);
  currentSkinPack = nullptr;
  currentHudArtPack = nullptr;
}

}  // namespace
}  // namespace vantrel::ui::test
