// The started UI drawn for real (GL 4.3 on Mesa's llvmpipe under Xvfb): the
// desktop HUD skeleton, a language switch rewriting a HUD text, and the
// hidden mode's logo and hint.
#include <gtest/gtest.h>

#include "gfx_render.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

constexpr int kUiGlWidth = 1280;
constexpr int kUiGlHeight = 720;

bool uiGlColourNear(uint32_t got, uint32_t want, int tolerance = 24) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(got >> shift & 0xff) - int(want >> shift & 0xff)) > tolerance) return false;
  return true;
}

// A colour drawn at `alpha` over black.
uint32_t uiGlOverBlack(uint32_t rgb, int alpha) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= uint32_t((int(rgb >> shift & 0xff) * alpha + 127) / 255) << shift;
  return out;
}

class UiSystemGlTest : public UiFolderTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(window.start(kUiGlWidth, kUiGlHeight, error)) << error;
    copyFonts();
  }
  void TearDown() override { ui.reset(); }
  rml::test::Image draw() {
    ui->update(0.016f);
    gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x000000ff);  // the scene's clear
    gfx::touch(0);
    ui->render(0);
    return window.grab();
  }
  float px(float dp) const { return dp * ui->uiScale(); }

  rml::test::GfxWindow window;
  std::unique_ptr<UiSystem> ui = std::make_unique<UiSystem>();
};

TEST_F(UiSystemGlTest, DesktopSkeletonBoxes) {
  ui->setPcMode(true);
  ASSERT_TRUE(start(*ui, kUiGlWidth, kUiGlHeight));
  EXPECT_EQ(countIn("[VantrelUI] UI: pc/hud/hud_pc.rml missing, the PC HUD is the empty skeleton"), 1u);
  const rml::test::Image image = draw();
  const uint32_t border = uiGlOverBlack(0x8a7450, 0xb0);
  const uint32_t slotsBorder = uiGlOverBlack(0x8a7450, 0x70);
  struct BoxEdge {
    const char* box;
    float x, y;  // a pixel on its 1 dp border
    uint32_t colour;
  };
  const float half = 0.5f * ui->uiScale();
  const std::vector<BoxEdge> edges = {
      {"pc-miniinfo left", px(8) + half, px(8 + 31), border},
      {"pc-miniinfo top", px(8 + 106), px(8) + half, border},
      {"pc-minimap right", kUiGlWidth - px(8) - half, px(8 + 92), border},
      {"pc-chat left", px(8) + half, kUiGlHeight - px(64 + 80), border},
      {"pc-underbar left", kUiGlWidth / 2.0f - px(280) + half, kUiGlHeight - px(4 + 26), border},
      {"pc-underbar-slots left", kUiGlWidth / 2.0f - px(280 - 44 - 1) + half, kUiGlHeight - px(4 + 26),
       slotsBorder},
  };
  for (const BoxEdge& e : edges) {
    SCOPED_TRACE(e.box);
    const uint32_t got = image.rgb(int(e.x), int(e.y));
    EXPECT_TRUE(uiGlColourNear(got, e.colour)) << std::hex << got;
  }
  // No target box: the middle of the top row stays dark.
  EXPECT_TRUE(uiGlColourNear(image.rgb(kUiGlWidth / 2, int(px(8 + 22))), 0, 8));
  // Inside a box only its faint fill shows.
  EXPECT_TRUE(uiGlColourNear(image.rgb(int(px(100)), int(px(40))), uiGlOverBlack(0x0a0806, 0x40), 6));
}

TEST_F(UiSystemGlTest, LanguageSwitchRewritesTheHudText) {
  writeStrings("strings/en.vst", {{"hud.word", "I"}});
  writeStrings("strings/de.vst", {{"hud.word", "WWWWWWWWWW"}});
  data.write("ui/hud/hud.rml",
             std::string(
                 "<rml><head></head><body><div style=\"position:absolute;left:0;top:0;\"><span "
                 "data-i18n=\"hud.word\" style=\"display:inline-block;background-color:#ff0000;color:#ff0000;"
                 "font-family:Liberation Sans;font-size:40dp;\">?</span></div></body></rml>"));
  useDiskFiles(*ui);
  ASSERT_TRUE(start(*ui, kUiGlWidth, kUiGlHeight));
  const int probeX = int(px(120));
  const int probeY = int(px(20));
  EXPECT_TRUE(uiGlColourNear(draw().rgb(probeX, probeY), 0, 8));
  ui->setLanguage("de");
  EXPECT_TRUE(uiGlColourNear(draw().rgb(probeX, probeY), 0xff0000));
}

TEST_F(UiSystemGlTest, HiddenModeShowsTheLogoAndTheHint) {
  // A logo of the box's proportions (1400 x 321), solid blue.
  std::vector<uint8_t> png;
  {
    rml::test::Image logo;
    logo.width = 140;
    logo.height = 32;
    for (int i = 0; i < logo.width * logo.height; ++i)
      logo.pixels.insert(logo.pixels.end(), {0, 0, 255, 255});
    const std::filesystem::path path = data.path() / "ui" / "startup" / "logo.png";
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    ASSERT_TRUE(rml::test::writePng(path, logo, &error)) << error;
  }
  data.write("ui/hud/hud.rml",
             std::string("<rml><body><div style=\"position:absolute;left:0;top:0;width:100dp;height:100dp;"
                         "background-color:#00ff00;\"/></body></rml>"));
  useDiskFiles(*ui);
  ASSERT_TRUE(start(*ui, kUiGlWidth, kUiGlHeight));
  EXPECT_TRUE(uiGlColourNear(draw().rgb(int(px(50)), int(px(50))), 0x00ff00));
  ui->requestUiHidden(true);
  const rml::test::Image image = draw();
  EXPECT_TRUE(uiGlColourNear(image.rgb(int(px(50)), int(px(50))), 0, 8))  // the HUD is hidden
      << std::hex << image.rgb(int(px(50)), int(px(50)));
  // The logo's box: 14 dp from the right, 12 dp from the bottom, 109.87 x 25.19 dp.
  const int logoX = int(kUiGlWidth - px(14 + 109.87f / 2));
  const int logoY = int(kUiGlHeight - px(12 + 25.19f / 2));
  EXPECT_TRUE(uiGlColourNear(image.rgb(logoX, logoY), uiGlOverBlack(0x0000ff, 184)))
      << std::hex << image.rgb(logoX, logoY);
  // The hint's border somewhere on its top edge, 18 % down.
  const uint32_t hintBorder = 0x9d804c;
  int borderPixels = 0;
  for (int y = int(px(412 * 0.18f)) - 2; y < int(px(412 * 0.18f)) + 4; ++y)
    for (int x = 300; x < kUiGlWidth - 300; ++x)
      borderPixels += uiGlColourNear(image.rgb(x, y), hintBorder, 30);
  EXPECT_GT(borderPixels, 50);
}

}  // namespace
}  // namespace vantrel::ui::test
