// The touch HUD driven by a scripted HUD record sequence and drawn for real
// (GL on Mesa's llvmpipe under Xvfb): filled slots hold pixels, the health
// fill ends where its fraction says in the read-back picture, and a target
// with buffs draws its frame and cells.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr int kFrameGlWidth = 1280;
constexpr int kFrameGlHeight = 720;
constexpr uint32_t kFrameGlClear = 0x2050a0;

TEST(HudFrameGl, ScriptedRecordsDrawSlotsHealthAndTargetBuffs) {
  rml::test::GfxWindow window;
  std::string error;
  ASSERT_TRUE(window.start(kFrameGlWidth, kFrameGlHeight, error)) << error;
  auto ri = std::make_unique<BgfxRenderInterface>();
  ASSERT_TRUE(ri->init());
  SkinImagePack skin;
  ASSERT_TRUE(skin.loadBytes(makeVsk({{"icon/stateodd/s_stun_icon", 8, 8, solidRgba(8, 8, 255, 255, 0)}})));
  currentSkinPack = &skin;
  HudArtPack art;
  ASSERT_TRUE(art.loadBytes(makeVha({{"atk_sword", 16, 16, 16, 16, solidEtc2(16, 16, 15, 15, 0, 255)}})));
  currentHudArtPack = &art;
  HudGlEngine engine;
  ASSERT_NO_FATAL_FAILURE(engine.start(*ri, kFrameGlWidth, kFrameGlHeight));
  rml::Context* context = engine.context;
  rml::Document* doc = engine.doc;

  HudView view;  // gone before the engine
  ASSERT_TRUE(view.bind(doc));
  view.applyLayout(hudLayoutFor(kFrameGlWidth, kFrameGlHeight, 1), 1);
  const auto frame = [&](const HudData& data) {
    view.plateDirty = true;
    view.update(data, 1000);
    context->Update();
    gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, kFrameGlClear << 8 | 0xff);
    gfx::touch(0);
    ri->beginFrame(0, kFrameGlWidth, kFrameGlHeight);
    context->Render();
    ri->flushBatch();
    return window.grab();
  };

  HudData data;
  data.playerName = "Ann";
  data.hp = 100;
  data.maxHp = 100;
  data.slotsPerPage = 10;
  for (int i = 0; i < 10; ++i) {
    data.pageSlots[size_t(i)].icon = i;
    data.pageSlots[size_t(i)].occupied = true;
  }
  const rml::test::Image full = frame(data);
  for (int i = 0; i < 10; ++i) {
    const game::Rect r = hudBox(view.slots[size_t(i)].slot);
    int drawn = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) drawn += full.rgb(x, y) != kFrameGlClear;
    EXPECT_GT(drawn, int(r.w * r.h) / 4) << "slot " << i;
  }

  // 37 of 100: along the bar's middle row the pictures part where the fill now ends.
  data.hp = 37;
  data.targetShown = true;
  data.targetName = "Tiger";
  data.targetLevel = 12;
  const rml::test::Image partial = frame(data);
  const game::Rect bar = hudBox(doc->GetElementById("hp"));
  ASSERT_GT(bar.w, 20);
  const int row = int(bar.y + bar.h / 2);
  int firstChanged = -1;
  for (int x = int(bar.x); x < int(bar.x + bar.w) && firstChanged < 0; ++x)
    if (full.rgb(x, row) != partial.rgb(x, row)) firstChanged = x;
  ASSERT_GE(firstChanged, 0);
  EXPECT_NEAR(firstChanged, bar.x + 0.37f * bar.w, 1.0f);

  // The target frame drew; its buff cells add pixels where they sit.
  const game::Rect target = hudBox(doc->GetElementById("target"));
  int framePixels = 0;
  for (int y = int(target.y); y < int(target.y + target.h); ++y)
    for (int x = int(target.x); x < int(target.x + target.w); ++x)
      framePixels += partial.rgb(x, y) != full.rgb(x, y);
  EXPECT_GT(framePixels, int(target.w * target.h) / 4);

  data.targetBuffs.resize(3);
  data.targetBuffs[0].refId = 3;
  data.targetBuffs[1].refId = 5;
  data.targetBuffs[2].statusName = "stun";
  const rml::test::Image buffed = frame(data);
  rml::Element* tbuffs = doc->GetElementById("tbuffs");
  const rml::ElementList iconCells = tbuffs->GetElementsByTagName("icon");
  const rml::ElementList skinCells = tbuffs->GetElementsByTagName("skin");
  for (rml::Element* cell : {iconCells[0], iconCells[1], skinCells[2]}) {
    const game::Rect r = hudBox(cell);
    ASSERT_GT(r.w, 4);
    int changed = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      for (int x = int(r.x); x < int(r.x + r.w); ++x) changed += buffed.rgb(x, y) != partial.rgb(x, y);
    EXPECT_GT(changed, int(r.w * r.h) / 4) << "cell at " << r.x;
  }
}

}  // namespace
}  // namespace vantrel::ui::test
