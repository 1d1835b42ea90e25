// The UI core driving the touch HUD view: bind and layout at start-up, the
// relayout on surface and option changes, the per-frame setters and timers,
// and the item icon atlases built when a game attaches.
#include <cstdlib>
#include <optional>

#include "element_fixtures.h"
#include "game/state/game_state.h"
#include "ui/src/integration/render_interface.h"
#include "ui_system_fixture.h"

namespace vantrel::ui::test {
namespace {

class HudWiringTest : public UiFolderTest {
 protected:
  void SetUp() override {
    UiFolderTest::SetUp();
    copyFonts();
  }
  HudView& view(UiSystem& ui) { return ui.impl().hudView; }
};

TEST_F(HudWiringTest, StartBindsAndLaysOutTheHudAndRelayoutFollows) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));  // the UI's own hud/hud.rml
  EXPECT_EQ(countIn("hud.rml is missing elements"), 0u);
  HudView& hud = view(ui);
  EXPECT_EQ(hud.root, ui.impl().hudDocument);
  ASSERT_TRUE(hud.laidOut);
  EXPECT_EQ(hud.slots.size(), size_t(HudView::kSlots));  // the templated rows were written
  EXPECT_NEAR(hud.pixelRatio, 720.0f / 412.0f, 1e-4);
  EXPECT_NEAR(hud.layout.width, 732.44f, 0.01f);
  const game::Rect plate = hud.rect("plate");
  EXPECT_EQ(hud.writtenStyle(hud.element("plate"), "left"), HudView::formatDp(hud.snap(plate.x)));

  // A new surface lays the HUD out again for it.
  ui.resize(1000, 700, 0, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(hud.pixelRatio, 1);
  EXPECT_FLOAT_EQ(hud.layout.width, 1000);
  const float plateX = hud.rect("plate").x;
  // So does a safe area alone: the plate moves right by the left inset.
  ui.resize(1000, 700, 40, 0, 0, 0, 1);
  EXPECT_NEAR(hud.rect("plate").x, plateX + 40, 0.01f);
  EXPECT_EQ(hud.writtenStyle(hud.element("plate"), "left"), HudView::formatDp(hud.snap(plateX + 40)));

  // A HUD scale setting reaches the view on the next frame.
  const float scale = hud.hudScale;
  game::Settings next = ui.settingsStore().current();
  const int setting = next.hudScale;
  next.hudScale = 100;
  ASSERT_NE(setting, 100);
  ui.settingsStore().update(next);
  ui.update(0.016f);
  EXPECT_NEAR(hud.hudScale, scale * 100 / setting, scale * 0.01f);

  // shutdown forgets the document; a new start binds again.
  ui.shutdown();
  EXPECT_EQ(hud.root, nullptr);
  EXPECT_TRUE(hud.slots.empty());
  ASSERT_TRUE(start(ui));
  EXPECT_EQ(hud.root, ui.impl().hudDocument);
}

TEST_F(HudWiringTest, HudWithoutItsElementsIsReportedAndTheUiRuns) {
  data.write("ui/hud/hud.rml", std::string("<rml><head></head><body><div id=\"plate\"/></body></rml>"));
  UiSystem ui;
  useDiskFiles(ui);
  ASSERT_TRUE(start(ui));
  EXPECT_EQ(countIn("[VantrelUI] UI: hud.rml is missing elements"), 1u);
  ui.resize(1000, 700, 0, 0, 0, 0, 1);
  ui.update(0.016f);  // the frame's setters do nothing for the missing elements
  EXPECT_TRUE(ui.started());
}

TEST_F(HudWiringTest, FrameFeedsBadgeGuideAndTimers) {
  UiSystem ui;
  double clock = 1000;
  ui.impl().clockMs = [&] { return clock; };
  ASSERT_TRUE(start(ui));
  HudView& hud = view(ui);
  WindowHost& host = ui.impl().host;
  rml::Element* badge = hud.element("chat-badge");
  ASSERT_NE(badge, nullptr);

  // The chat's report becomes the badge.
  host.chatUnread = 120;
  host.chatOpen = false;
  ui.update(0.016f);
  EXPECT_FALSE(badge->IsClassSet("hidden"));
  EXPECT_EQ(badge->GetInnerRML(), "99+");
  host.chatOpen = true;
  ui.update(0.016f);
  EXPECT_TRUE(badge->IsClassSet("hidden"));

  // The guide's limits follow the chat edges, a move of 0.5 dp or less kept.
  struct GuideStep {
    bool open;
    float panelTop, stripTop;
    float limitA, limitB;
  };
  host.chatOpen = true;
  for (GuideStep s : {GuideStep{true, 300, 600, 300, 600}, GuideStep{true, 300.4f, 600.5f, 300, 600},
                      GuideStep{true, 301, 600, 301, 600}, GuideStep{false, 301, 600, -1, 600},
                      GuideStep{false, 200, 598, -1, 598}}) {
    host.chatOpen = s.open;
    host.chatPanelTopDp = s.panelTop;
    host.chatStripTopDp = s.stripTop;
    ui.update(0.016f);
    EXPECT_FLOAT_EQ(hud.guideLimitA, s.limitA) << s.panelTop;
    EXPECT_FLOAT_EQ(hud.guideLimitB, s.limitB) << s.stripTop;
  }

  // The view's timers run on the UI clock: a slot-name request starts a
  // 500 ms timer at the frame's time.
  hud.slotNamesHideAt = 1;
  clock = 3000;
  ui.update(0.016f);
  EXPECT_EQ(hud.slotNamesHideAt, 3500);
  clock = 3500;
  ui.update(0.016f);
  EXPECT_EQ(hud.slotNamesHideAt, 0);

  // A new HUD record marks the plate for the next pass; the quest setting is copied.
  hud.plateDirty = false;
  ui.setHudData(HudData{});
  EXPECT_TRUE(hud.plateDirty);
  HudData quest;
  quest.questTitle = "Find the cat";
  ui.setHudData(quest);
  ui.update(0.016f);
  EXPECT_FALSE(hud.plateDirty);  // the frame's HUD pass ran
  game::Settings next = ui.settingsStore().current();
  next.questHidden = !next.questHidden;
  ui.settingsStore().update(next);
  ui.update(0.016f);
  EXPECT_EQ(hud.questHidden, next.questHidden);
  // The copy marked the plate, so the pass ran again within the minute.
  rml::Element* box = hud.element("quest");
  rml::Element* handle = hud.element("quest-handle");
  ASSERT_TRUE(box && handle);
  EXPECT_EQ(box->IsClassSet("hidden"), next.questHidden);
  EXPECT_EQ(handle->IsClassSet("hidden"), !next.questHidden);
}

TEST_F(HudWiringTest, QuietFrameWritesNothing) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  game::GameState game;
  ui.attachGame(game, data.file("game"));
  ui.update(0.016f);
  ui.render(0);
  // A frame with nothing changed writes nothing into the HUD document.
  const uint64_t writes = view(ui).documentWrites;
  for (int i = 0; i < 3; ++i) {
    ui.update(0.016f);
    ui.render(0);
  }
  EXPECT_EQ(view(ui).documentWrites, writes);
}

TEST_F(HudWiringTest, DesktopLayoutLeavesTheTouchSettersAlone) {
  UiSystem ui;
  ui.setPcMode(true);
  ASSERT_TRUE(start(ui));
  HudView& hud = view(ui);
  ui.impl().host.chatUnread = 5;
  ui.impl().host.chatOpen = false;
  ui.impl().host.chatStripTopDp = 400;
  ui.update(0.016f);
  EXPECT_TRUE(hud.element("chat-badge")->IsClassSet("hidden"));
  EXPECT_FLOAT_EQ(hud.guideLimitB, -1);
}

TEST_F(HudWiringTest, TextCacheClearedWritesAgain) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  HudView& hud = view(ui);
  rml::Element* name = hud.element("name");
  ASSERT_NE(name, nullptr);
  hud.setRml(name, "Ada");
  name->SetInnerRML("stale");
  hud.setRml(name, "Ada");  // cached: not written
  EXPECT_EQ(name->GetInnerRML(), "stale");
  hud.clearTextCache();
  hud.setRml(name, "Ada");
  EXPECT_EQ(name->GetInnerRML(), "Ada");
}

// The environment variable for the HD icons, restored afterwards.
class HdIconsSwitch {
 public:
  explicit HdIconsSwitch(const char* value) {
    if (const char* old = std::getenv("VANTREL_HDICONS")) saved_ = old;
    if (value)
      ::setenv("VANTREL_HDICONS", value, 1);
    else
      ::unsetenv("VANTREL_HDICONS");
  }
  ~HdIconsSwitch() {
    if (saved_)
      ::setenv("VANTREL_HDICONS", saved_->c_str(), 1);
    else
      ::unsetenv("VANTREL_HDICONS");
  }

 private:
  std::optional<std::string> saved_;
};

// The size of the atlas the render interface serves under the source (0 x 0 when none).
rml::Vector2i servedAtlasSize(BgfxRenderInterface& render, const std::string& source) {
  rml::Vector2i size{0, 0};
  if (render.LoadTexture(size, source) == 0) return {0, 0};
  return size;
}

TEST_F(HudWiringTest, AttachBuildsTheIconAtlases) {
  struct IconCase {
    const char* name;
    bool icons, hdIcons;
    const char* hdSwitch;
    int standardSide, hdSide;  // pixels served; 0 none
    size_t warnings;
  };
  for (IconCase c : {IconCase{"no packs", false, true, nullptr, 0, 0, 1},
                     IconCase{"standard only", true, false, nullptr, 16 * 36, 0, 0},
                     IconCase{"both", true, true, nullptr, 16 * 36, 8 * 72, 0},
                     IconCase{"HD switched off", true, true, "0", 16 * 36, 0, 0},
                     IconCase{"HD switched on", true, true, "1", 16 * 36, 8 * 72, 0}}) {
    SCOPED_TRACE(c.name);
    HdIconsSwitch hdSwitch(c.hdSwitch);
    TempDir gameFolder;
    if (c.icons) gameFolder.write("icons.via", makeVia(10, 36));
    if (c.hdIcons) gameFolder.write("icons_hd.via", makeVia(4, 72));
    UiSystem ui;
    ASSERT_TRUE(start(ui));
    game::GameState game;
    ::testing::internal::CaptureStderr();
    ui.attachGame(game, gameFolder.path().string());
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t warnings = 0;
    for (size_t at = log.find("UI: icons.via missing, items are drawn without icons");
         at != std::string::npos; at = log.find("UI: icons.via missing", at + 1))
      ++warnings;
    EXPECT_EQ(warnings, c.warnings);

    BgfxRenderInterface& render = ui.impl().renderInterface;
    const rml::Vector2i standard = servedAtlasSize(render, "vantrel:icon-atlas");
    EXPECT_EQ(standard.x, c.standardSide);
    EXPECT_EQ(standard.y, c.standardSide);
    const rml::Vector2i hd = servedAtlasSize(render, "hd!vantrel:icon-atlas");
    EXPECT_EQ(hd.x, c.hdSide);
    EXPECT_EQ(standardIconAtlas, c.icons ? &ui.impl().iconAtlas : nullptr);
    EXPECT_EQ(hdIconAtlas, c.hdSide ? &ui.impl().hdIconAtlasCache : nullptr);

    // Each UI frame drawn is a frame of the atlases.
    const uint64_t frame = ui.impl().iconAtlas.frame();
    ui.render(0);
    ui.render(0);
    EXPECT_EQ(ui.impl().iconAtlas.frame(), c.icons ? frame + 2 : frame);
    if (c.icons) {
      EXPECT_EQ(ui.memoryStats().atlasCells, 256);
      // A second attach keeps the atlases built.
      const gfx::TextureHandle texture = ui.impl().iconAtlas.texture();
      ui.attachGame(game, gameFolder.path().string());
      EXPECT_EQ(ui.impl().iconAtlas.texture().idx, texture.idx);
    }

    ui.shutdown();
    EXPECT_EQ(standardIconAtlas, nullptr);
    EXPECT_EQ(hdIconAtlas, nullptr);
    EXPECT_FALSE(ui.impl().iconAtlas.enabled());
  }
}

TEST_F(HudWiringTest, HudWordsReachTheViewAndTheTargetAnchorComesBack) {
  UiSystem ui;
  ASSERT_TRUE(start(ui));
  HudView& hud = view(ui);
  HudData data;
  data.targetShown = true;
  data.targetName = "Tiger";
  data.targetPrompts = {"trace"};
  ui.setHudData(data);
  ui.update(0.016f);
  ASSERT_TRUE(hud.targetAnchor.valid);
  EXPECT_FLOAT_EQ(ui.hudTargetAnchor()[0], hud.targetAnchor.y);
  EXPECT_FLOAT_EQ(ui.hudTargetAnchor()[1], hud.targetAnchor.x);
  EXPECT_GT(ui.hudTargetAnchor()[1], 0);

  EXPECT_TRUE(ui.hudViewAction("mm-zoom-in"));
  EXPECT_FLOAT_EQ(hud.minimapZoom, 320);
  EXPECT_TRUE(ui.hudViewAction("mm-zoom-out"));
  EXPECT_TRUE(ui.hudViewAction("mm-zoom-out"));
  EXPECT_FLOAT_EQ(hud.minimapZoom, 80);
  EXPECT_TRUE(ui.hudViewAction("target:more"));
  EXPECT_TRUE(hud.targetMoreOpen);
  ui.update(0.016f);
  rml::Element* more = hud.element("tmorelist");
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(more->IsClassSet("hidden"));
  EXPECT_TRUE(ui.hudViewAction("target:trace"));
  EXPECT_FALSE(hud.targetMoreOpen);
  const bool folded = hud.uniqueCollapsed;
  EXPECT_TRUE(ui.hudViewAction("unique"));
  EXPECT_NE(hud.uniqueCollapsed, folded);
  EXPECT_TRUE(ui.hudViewAction("page"));
  EXPECT_TRUE(hud.slotNamesPending);
  EXPECT_FALSE(ui.hudViewAction("skill:3"));

  data.targetShown = false;
  ui.setHudData(data);
  ui.update(0.016f);
  EXPECT_FLOAT_EQ(ui.hudTargetAnchor()[1], -1);
}

}  // namespace
}  // namespace vantrel::ui::test
