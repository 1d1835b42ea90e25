// The desktop router's press and move hooks on a started UI in the desktop
// layout: presses raise windows and turn the character preview, and a press
// may move the extended quick-slot bar, the unique tracker (through a test
// desktop HUD that reports their boxes) or a window by its title band; where
// each was put is stored in thousandths of the surface.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/src/system/desktop_kit.h"
#include "ui/src/system/game_feeds.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

// A desktop HUD that only knows where its two movable panels are.
class PanelTestHud : public PcHud {
 public:
  bool bind(rml::Document*) override { return true; }
  void reset() override {}
  void clearLanguage() override {}
  void update(const HudData&, const WindowHost&, const PcHudFrame&) override {}
  bool quickSlotBarBox(float& x, float& y, float& w, float& h) const override {
    x = bar[0], y = bar[1], w = bar[2], h = bar[3];
    return true;
  }
  bool trackerBox(float& x, float& y, float& w, float& h) const override {
    x = tracker[0], y = tracker[1], w = tracker[2], h = tracker[3];
    return trackerKnown;
  }
  void setQuickSlotBarLive(float x, float y) override { barLive = {x, y}; }
  void setTrackerLive(float x, float y) override { trackerLive = {x, y}; }

  float bar[4] = {640, 360, 200, 40};
  float tracker[4] = {100, 100, 60, 20};
  bool trackerKnown = true;
  std::pair<float, float> barLive{-1, -1}, trackerLive{-1, -1};
};

class DesktopHooksTest : public PressEngineTest {
 protected:
  void startDesktop() {
    data.write("ui/hud/hud.rml",
               "<rml><head><style>body { width: 100%; height: 100%; pointer-events: none; } div { position: "
               "absolute; pointer-events: auto; }</style></head><body>"
               "<div id='bar' data-eqsdrag='1' style='left: 640px; top: 360px; width: 200px; height: 40px'>"
               "<div id='q1' data-action='quick:1' style='left: 0; top: 0; width: 40px; height: 40px'/></div>"
               "<div id='trk' data-utdrag='1' style='left: 100px; top: 100px; width: 60px; height: 20px'/>"
               "<div id='rot' data-action='mall:rot:1' style='left: 300px; top: 100px; width: 20px; height: "
               "20px'><div id='roti' style='width: 10px; height: 10px'/></div></body></rml>");
    data.write(
        "ui/windows/pwin.rml",
        "<rml><head><style>body { position: absolute; left: 400px; top: 0; width: 300px; height: "
        "300px; } div { position: absolute; }</style></head><body>"
        "<div id='title' style='left: 0; top: 0; width: 200px; height: 30px'/>"
        "<div id='close' data-action='close' style='left: 250px; top: 5px; width: 20px; height: 20px'/>"
        "<div id='pane' style='left: 0; top: 50px; width: 300px; height: 250px'/></body></rml>");
    startScreens();
    std::vector<std::unique_ptr<Window>> windows;
    // The first window has a stored place of its own ("survivalArena").
    auto a = std::make_unique<PressTestWindow>(&ui.impl().host, WindowId::SurvivalPrize, "windows/pwin.rml");
    auto b = std::make_unique<PressTestWindow>(&ui.impl().host, WindowId::Storage, "windows/pwin.rml");
    first = a.get();
    second = b.get();
    windows.push_back(std::move(a));
    windows.push_back(std::move(b));
    UiSystem::Impl& m = ui.impl();
    m.pcLayout = true;
    m.scale = 1;
    attach(std::move(windows), {WindowId::SurvivalPrize, WindowId::Storage});
    auto owned = std::make_unique<PanelTestHud>();
    hud = owned.get();
    m.pcHud = std::move(owned);
  }
  rml::Element* hudElement(const char* id) { return ui.impl().hudDocument->GetElementById(id); }

  PressTestWindow* first = nullptr;
  PressTestWindow* second = nullptr;
  PanelTestHud* hud = nullptr;
};

TEST_F(DesktopHooksTest, PressesRaiseWindowsAndTurnThePreview) {
  startDesktop();
  UiSystem::Impl& m = ui.impl();
  m.pressed(first->document->GetElementById("pane"));
  EXPECT_GT(m.raiseStamp[uint8_t(WindowId::SurvivalPrize)], m.raiseStamp[uint8_t(WindowId::Storage)]);
  m.pressed(second->document->GetElementById("pane"));
  EXPECT_GT(m.raiseStamp[uint8_t(WindowId::Storage)], m.raiseStamp[uint8_t(WindowId::SurvivalPrize)]);

  DollPreviewState& doll = dollPreviewState();
  doll = DollPreviewState{};
  doll.spinSpeed = 2;
  m.pressed(hudElement("roti"));
  EXPECT_EQ(doll.rotateDirection, 1);
  EXPECT_EQ(doll.spinSpeed, 0);
  m.pressEnded();
  EXPECT_EQ(doll.rotateDirection, 0);
  // Nothing under the cursor: nothing happens.
  m.pressed(nullptr);
  m.pressEnded();
  EXPECT_EQ(doll.rotateDirection, 0);
}

TEST_F(DesktopHooksTest, PanelsMoveAndAreStoredInThousandths) {
  startDesktop();
  UiSystem::Impl& m = ui.impl();
  // A quick slot inside the bar's area is a button, not a handle.
  EXPECT_FALSE(m.beginMove(hudElement("q1"), 650, 370));
  // The bar's own area: grabbed 60, 10 dp inside.
  ASSERT_TRUE(m.beginMove(hudElement("bar"), 700, 370));
  m.moveTo(760, 400, 700, 370);
  EXPECT_EQ(hud->barLive, (std::pair<float, float>{700, 390}));
  m.endMove();
  int x = 0, y = 0;
  ASSERT_TRUE(m.settings.current().windowPosOf("extQuickSlot", &x, &y));
  EXPECT_EQ(x, 500);  // 640 of 1280
  EXPECT_EQ(y, 500);  // 360 of 720
  EXPECT_EQ(hud->barLive, (std::pair<float, float>{-1, -1}));
  EXPECT_EQ(m.settingsChangesSeen, m.settings.changeCount());

  // The tracker moves only while the HUD knows where it is.
  hud->trackerKnown = false;
  EXPECT_FALSE(m.beginMove(hudElement("trk"), 110, 105));
  hud->trackerKnown = true;
  ASSERT_TRUE(m.beginMove(hudElement("trk"), 110, 105));
  m.moveTo(210, 205, 110, 105);
  EXPECT_EQ(hud->trackerLive, (std::pair<float, float>{200, 200}));
  hud->tracker[0] = 200;
  hud->tracker[1] = 200;
  m.endMove();
  ASSERT_TRUE(m.settings.current().windowPosOf("uniqueTracker", &x, &y));
  EXPECT_EQ(x, 156);  // 200 / 1280, rounded
  EXPECT_EQ(y, 278);  // 200 / 720, rounded

  // No move running: nothing is stored.
  const int changes = m.settings.changeCount();
  m.endMove();
  EXPECT_EQ(m.settings.changeCount(), changes);
}

TEST_F(DesktopHooksTest, WindowsMoveByTheirTitleBand) {
  startDesktop();
  UiSystem::Impl& m = ui.impl();
  Bounds r;
  ASSERT_TRUE(m.windowRect(first, r));
  rml::Element* pane = first->document->GetElementById("pane");
  struct StartCase {
    const char* title;
    rml::Element* element;
    float below;
    bool moves;
  } cases[] = {
      {"the title band", first->document->GetElementById("title"), 25, true},
      {"below it", pane, 60, false},
      {"a button in the band", first->document->GetElementById("close"), 10, false},
      {"nothing", nullptr, 10, false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(m.beginMove(c.element, r.x + 100, r.y + c.below), c.moves);
    m.endMove();
  }
  // Moved 50 px right and 40 px down, then stored.
  ASSERT_TRUE(m.beginMove(first->document->GetElementById("title"), r.x + 100, r.y + 10));
  m.moveTo(r.x + 150, r.y + 50, r.x + 100, r.y + 10);
  Bounds moved;
  ASSERT_TRUE(m.windowRect(first, moved));
  EXPECT_FLOAT_EQ(moved.x, r.x + 50);
  EXPECT_FLOAT_EQ(moved.y, r.y + 40);
  EXPECT_TRUE(m.placements[uint8_t(WindowId::SurvivalPrize)].userPlaced);
  m.endMove();
  EXPECT_EQ(m.desktopMovingWindow, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(m.settings.current().windowPosOf("survivalArena", &x, &y));
  EXPECT_EQ(x, int(std::lround(moved.x / 1280 * 1000)));
}

TEST_F(PressEngineTest, TheWheelScrollsTheListUnderThePoint) {
  data.write(
      "ui/windows/pwheel.rml",
      "<rml><head><style>body { position: absolute; left: 0; top: 0; width: 600px; height: 400px; } "
      ".scroll { overflow: auto; height: 200px; width: 200px; } .hscroll { overflow: auto; width: 200px; "
      "height: 50px; white-space: nowrap; }</style></head><body>"
      "<div id='long' class='scroll'><div style='height: 1000px'>x</div></div>"
      "<div id='short' class='scroll'><div style='height: 100px'>y</div></div>"
      "<div id='wide' class='hscroll'><div style='display: inline-block; width: 900px; height: "
      "20px'>z</div></div></body></rml>");
  data.write(
      "ui/screens/pscroll.rml",
      "<rml><head><style>body { width: 100%; height: 100%; } .scroll { overflow: auto; height: 100px; "
      "width: 100px; }</style></head><body><div id='sl' class='scroll'><div style='height: 500px'>x</div>"
      "</div></body></rml>");
  startScreens();
  ui.impl().scale = 1;
  std::vector<std::unique_ptr<Window>> windows;
  auto owned = std::make_unique<PressTestWindow>(&ui.impl().host, WindowId::Bag, "windows/pwheel.rml");
  PressTestWindow* window = owned.get();
  windows.push_back(std::move(owned));
  attach(std::move(windows), {WindowId::Bag});
  rml::Element* longList = window->document->GetElementById("long");
  rml::Element* wide = window->document->GetElementById("wide");
  const rml::Vector2f l = longList->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f s = window->document->GetElementById("short")->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f w = wide->GetAbsoluteOffset(rml::BoxArea::Border);
  // A negative notch scrolls towards the end, 60 dp at a time.
  EXPECT_TRUE(ui.scrollAt(-2, l.x + 10, l.y + 10));
  EXPECT_FLOAT_EQ(longList->GetScrollTop(), 120);
  EXPECT_TRUE(ui.scrollAt(1, l.x + 10, l.y + 10));
  EXPECT_FLOAT_EQ(longList->GetScrollTop(), 60);
  EXPECT_FALSE(ui.scrollAt(0, l.x + 10, l.y + 10));
  // A list that fits scrolls nothing: the camera may zoom.
  EXPECT_FALSE(ui.scrollAt(-1, s.x + 10, s.y + 10));
  EXPECT_TRUE(ui.scrollAt(-1, w.x + 10, w.y + 10));
  EXPECT_FLOAT_EQ(wide->GetScrollLeft(), 60);
  EXPECT_FALSE(ui.scrollAt(-1, 1200, 700));
  // No pre-game screen: its wheel takes nothing; on a screen its list scrolls.
  EXPECT_FALSE(ui.screenWheel(-1, l.x + 10, l.y + 10));
  ASSERT_TRUE(show("pscroll"));
  EXPECT_TRUE(ui.screenWheel(-1, 10, 10));
  EXPECT_FLOAT_EQ(ui.impl().screenLayer.document()->GetElementById("sl")->GetScrollTop(), 60);
}

}  // namespace
}  // namespace vantrel::ui::test
