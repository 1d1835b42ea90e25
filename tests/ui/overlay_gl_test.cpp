// The Overlay drawn for real (GL 4.3 on Mesa's llvmpipe under Xvfb) from its
// built-in document and sheets: the menu open in two columns with its red
// dots, three notice bands, the ghost with an "ok" label, the region title
// and the new-update banner, checked at fixed points and against a reference
// picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "element_fixtures.h"
#include "game/settings/settings_file.h"
#include "game/state/game_state.h"
#include "game/text/string_table.h"
#include "gfx_render.h"
#include "reference_picture.h"
#include "rml/context.h"
#include "rml/core.h"
#include "ui/src/framework/changelog.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/hud/hud_data.h"
#include "ui/src/integration/file_interface.h"
#include "ui/src/integration/render_interface.h"
#include "ui/src/integration/skin_image_pack.h"
#include "ui_fixtures.h"

namespace vantrel::ui::test {
namespace {

const std::filesystem::path kOverlayRenderData = std::filesystem::path(VANTREL_TEST_DATA) / "render";
constexpr int kOverlayWidth = 800;
constexpr int kOverlayHeight = 600;

TEST(OverlayGl, MenuBandsGhostRegionTitleAndBanner) {
  rml::test::GfxWindow window;
  std::string error;
  ASSERT_TRUE(window.start(kOverlayWidth, kOverlayHeight, error)) << error;
  auto ri = std::make_unique<BgfxRenderInterface>();
  ASSERT_TRUE(ri->init());
  SkinImagePack skin;
  ASSERT_TRUE(skin.loadBytes(makeVsk({{"notify", 8, 8, solidRgba(8, 8, 255, 255, 255)},
                                      {"interface/game/area_deco", 8, 8, solidRgba(8, 8, 40, 40, 90)}})));
  currentSkinPack = &skin;

  TempDir data;
  data.write("changelog.json", R"([{"s":"2026-04-01 08:00","i":{"en":["a","b"]}}])");
  Changelog::markRemoteRefreshed();
  Changelog::load(data.path().string(), true);
  game::SettingsStore settings;
  settings.load(data.file("settings.cfg"));
  game::StringTable strings;
  const std::vector<uint8_t> pack = game::encodeStringPack({{"menu.character", "Character"},
                                                            {"menu.inventory", "Inventory"},
                                                            {"menu.skill", "Skills"},
                                                            {"menu.quest", "Quests"},
                                                            {"menu.whatsNew", "What's new"},
                                                            {"cl.notice", "{n} changes in the update"},
                                                            {"cl.view", "View"}});
  ASSERT_TRUE(strings.loadBytes(pack.data(), pack.size()));

  MmapFileInterface files;
  rml::SetFileInterface(&files);
  rml::SetRenderInterface(ri.get());
  rml::Initialise();
  registerCustomElements();
  const std::string fonts = "/usr/share/fonts/truetype/liberation2/";
  ASSERT_TRUE(rml::LoadFontFace(fonts + "LiberationSans-Regular.ttf", true));
  ASSERT_TRUE(rml::LoadFontFace(fonts + "LiberationSans-Bold.ttf"));
  rml::Context* context = rml::CreateContext("overlay-gl", {kOverlayWidth, kOverlayHeight});
  ASSERT_NE(context, nullptr);

  game::GameState game;
  HudData hud;
  hud.statPointsAvailable = true;
  WindowHost host;
  host.context = context;
  host.game = &game;
  host.hud = &hud;
  host.strings = &strings;
  host.settings = &settings;
  host.dataDir = data.path().string();
  host.language = "en";
  host.metrics.scale = 1;
  host.metrics.width = kOverlayWidth;
  host.metrics.height = kOverlayHeight;
  host.metrics.safeWidth = kOverlayWidth;
  host.metrics.safeHeight = kOverlayHeight;
  host.hudLayoutWidth = kOverlayWidth;
  host.hudScale = 1;
  host.hudTopRowHeight = 60;
  host.noticeAnchorTop = 300;
  host.noticeAnchorCentreX = 220;
  {
    Overlay overlay(&host);
    ASSERT_TRUE(overlay.ensureLoaded());
    overlay.show();
    overlay.openMenu(true);
    host.nowMs = 5000;
    overlay.notice("The fortress war begins", "announce");
    overlay.systemNotice("Saved");
    overlay.notice("Quest updated", "quest");
    overlay.showRegionView("Harbour Town", "Where the ships come in", "Lv 10 - 20");
    overlay.beginGhost(-1, 300, 450, false);
    overlay.setGhostLabel("ok", 1);
    host.nowMs = 6000;
    overlay.refresh(false);
    overlay.tick(0);
    context->Update();

    gfx::setViewClear(0, gfx::kClearColor | gfx::kClearDepth, 0x202020ff);
    gfx::touch(0);
    ri->beginFrame(0, kOverlayWidth, kOverlayHeight);
    context->Render();
    ri->flushBatch();
    const rml::test::Image image = window.grab();

    // The menu (right aligned, 360 dp from x = 436) lists two columns of 161 dp from x = 452.
    rml::Element* list = overlay.document->GetElementById("menu-list");
    rml::Element* row = list->GetChild(1);
    ASSERT_EQ(row->GetNumChildren(), 2);
    const float leftColumn = row->GetChild(0)->GetAbsoluteOffset().x;
    const float rightColumn = row->GetChild(1)->GetAbsoluteOffset().x;
    EXPECT_EQ(leftColumn, 452);
    EXPECT_EQ(rightColumn, 452 + 161 + 6);
    struct Point {
      const char* what;
      int x, y;
      uint32_t rgb;
      int tolerance;
    };
    const Point points[] = {
        {"menu background", 790, 590, 0x0a0805, 2},
        {"red dot of the character entry", int(leftColumn) + 35, 46 + 4 + 28 + 9, 0xe0402f, 8},
        {"banner border", 180, 8, 0xc9a24e, 8},
        {"ghost border", 273, 392, 0xffd978, 32},  // the rounded border is blended
    };
    for (const Point& p : points)
      EXPECT_TRUE(rgbNear(image.rgb(p.x, p.y), p.rgb, p.tolerance))
          << p.what << ": " << std::hex << image.rgb(p.x, p.y) << " want " << p.rgb;

    rml::test::expectReferencePicture(image, kOverlayRenderData / "overlay.png");
  }
  rml::Shutdown();
  rml::SetFileInterface(nullptr);
  rml::SetRenderInterface(nullptr);
  currentSkinPack = nullptr;
  ri.reset();
  Changelog::joinWorker();
}

}  // namespace
}  // namespace vantrel::ui::test
