// The laid-out HUD drawn for real (GL 4.3 on Mesa's llvmpipe under Xvfb)
// through the UI render interface, over art, skin and icon packs the test
// makes: the skill slots hold pixels, and a balloon opened on the last buff
// cell at the screen's right edge keeps 4 px to it in the read-back picture.
#include <gtest/gtest.h>

#include <memory>

#include "element_fixtures.h"
#include "gfx_render.h"
#include "hud_fixture.h"
#include "hud_gl_engine.h"
#include "rml/dom/factory.h"
#include "ui/src/integration/hud_art_pack.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui::test {
namespace {

constexpr int kHudGlWidth = 1280;
constexpr int kHudGlHeight = 720;
constexpr uint32_t kHudGlClear = 0x2050a0;

TEST(HudViewGl, LaidOutHudDrawsItsSlotsAndKeepsTheBalloonInside) {
  rml::test::GfxWindow window;
  std::string error;
  ASSERT_TRUE(window.start(kHudGlWidth, kHudGlHeight, error)) << error;
  auto ri = std::make_unique<BgfxRenderInterface>();
  ASSERT_TRUE(ri->init());

  SkinImagePack skin;
  ASSERT_TRUE(skin.loadBytes(
      makeVsk({{"interface/ifcommon/com_kindred_china16", 8, 8, solidRgba(8, 8, 255, 0, 0)}})));
  currentSkinPack = &skin;
  HudArtPack art;
  ASSERT_TRUE(
      art.loadBytes(makeVha({{"atk_fist", 16, 16, 16, 16, solidEtc2(16, 16, 15, 15, 0, 255)},
                             {"buff_frame_green", 16, 16, 16, 16, solidEtc2(16, 16, 0, 15, 0, 255)}})));
  currentHudArtPack = &art;
  HudGlEngine engine;
  ASSERT_NO_FATAL_FAILURE(engine.start(*ri, kHudGlWidth, kHudGlHeight));
  rml::Context* context = engine.context;
  rml::Document* doc = engine.doc;

  HudView view;  // gone before the engine
  ASSERT_TRUE(view.bind(doc));
  view.applyLayout(hudLayoutFor(kHudGlWidth, kHudGlHeight, 1), 1);
  for (int i = 0; i < 10; ++i) view.setAttr(view.slots[size_t(i)].icon, "iid", std::to_string(i));
  // The buff grid at the right edge, its last cell shown, its balloon open.
  view.layoutBuffs(18, 0);
  view.setStyle(view.element("buffs"), "left", "1240dp");
  view.setShown(view.buffCells[17].cell, true);
  view.setAttr(view.buffCells[17].picture, "iid", "4");
  context->Update();
  view.openBuffTip(17, "<div class=\"bt-l\">A buff with a long description line</div>", 0);
  context->Update();
  view.tick(16);  // placed with its real size
  context->Update();

  gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, kHudGlClear << 8 | 0xff);
  gfx::touch(0);
  ri->beginFrame(0, kHudGlWidth, kHudGlHeight);
  context->Render();
  ri->flushBatch();
  const rml::test::Image image = window.grab();

  for (int i = 0; i < 10; ++i) {
    const game::Rect r = hudBox(view.slots[size_t(i)].slot);
    int drawn = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) drawn += image.rgb(x, y) != kHudGlClear;
    EXPECT_GT(drawn, int(r.w * r.h) / 4) << "slot " << i;
  }

  // The balloon's right edge: its last column of pixels is 4 px inside.
  const game::Rect tip = hudBox(doc->GetElementById("bufftip"));
  ASSERT_GT(tip.w, 50);
  const int row = int(tip.y + tip.h / 2);
  int rightmost = -1;
  for (int x = 0; x < kHudGlWidth; ++x)
    if (image.rgb(x, row) != kHudGlClear) rightmost = x;
  EXPECT_EQ(rightmost, kHudGlWidth - 4 - 1);
  EXPECT_EQ(image.rgb(kHudGlWidth - 4, row), kHudGlClear);
}

}  // namespace
}  // namespace vantrel::ui::test
