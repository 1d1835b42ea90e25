// The pointer entry and the press engine of a started UI: taps on the
// pre-game screens (delivered at the aim point, the fallback when the engine
// gives no click, the nearby target, the trace), stale presses, scrolling and
// swipes in a window, second fingers and near misses on the HUD.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "rml/context.h"
#include "ui/src/framework/window.h"
#include "ui/src/integration/world_map_state.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

TEST_F(PressEngineTest, ScreenTapsClickFallBackOrGiveUp) {
  startScreens();
  ASSERT_TRUE(show("ptitle"));
  using Actions = std::vector<std::pair<std::string, std::string>>;
  struct TapCase {
    const char* title;
    float releaseDx;
    float releaseDy;
    Actions actions;
    const char* tracePrefix;
  } cases[] = {
      {"in place: the engine's click", 0, 0, {{"login", "7"}}, "screen 'ptitle' up: ok drift 0.0dp"},
      {"9 dp off the button: still at the aim point",
       0,
       9,
       {{"login", "7"}},
       "screen 'ptitle' up: ok drift 9.0dp"},
      {"11 dp off the button: the fallback runs it",
       0,
       11,
       {{"login", "7"}},
       "screen 'ptitle' up: no click from RmlUi, running 'login' (7) drift 11.0dp"},
      {"20 dp away: moved", 0, 20, {}, "screen 'ptitle' up: moved drift 20.0dp"},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Pressed 5 px above the button's bottom edge: every release below is off it.
    tap(150, 135, 150 + c.releaseDx, 135 + c.releaseDy);
    EXPECT_EQ(drainActions(), c.actions);
    EXPECT_EQ(lastTrace().rfind(c.tracePrefix, 0), 0u) << lastTrace();
  }
  EXPECT_EQ(
      trace.front().rfind("screen 'ptitle' down id 0 px (150,135) dp (150,135) aim (150,135) hover div#go "
                          "action 'login' owner -1",
                          0),
      0u)
      << trace.front();

  // A cancelled press fires nothing.
  event(0, 150, 110, 0);
  event(0, 150, 110, 3);
  EXPECT_TRUE(drainActions().empty());
  EXPECT_EQ(lastTrace().rfind("screen 'ptitle' up: cancel", 0), 0u) << lastTrace();

  // A field takes the press and is focused.
  tap(150, 220, 150, 220);
  EXPECT_EQ(ui.impl().screenLayer.focusedField(), "account");

  const UiTouchStats& stats = ui.touchStats();
  EXPECT_EQ(stats.down, 6u);
  EXPECT_EQ(stats.up, 5u);
  EXPECT_EQ(stats.fallback, 1u);
  EXPECT_EQ(stats.click, 3u);
}

TEST_F(PressEngineTest, NearbyTargetsOnTheLanguageScreenOnly) {
  struct NearCase {
    const char* screen;
    float x, y;
    bool found;
  } cases[] = {
      {"lang", 605, 100 + 10 + 11, true},     // 11 dp below the small button: the third ring
      {"ptitle", 605, 100 + 10 + 11, false},  // one ring of 5 dp elsewhere
      {"ptitle", 605, 100 + 10 + 4, true},
      {"ptitle", 124, 410, false},  // between two buttons within 5 dp: no guess
  };
  startScreens();
  for (const NearCase& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    ASSERT_TRUE(show(c.screen));
    float px = 0, py = 0;
    rml::Element* found = ui.impl().nearbyTarget(c.x, c.y, px, py);
    EXPECT_EQ(found != nullptr, c.found);
    tap(c.x, c.y, c.x, c.y);
    const auto actions = drainActions();
    if (c.found) {
      ASSERT_EQ(actions.size(), 1u);
      EXPECT_EQ(actions[0].first, "pick");
    } else {
      EXPECT_TRUE(actions.empty());
      EXPECT_NE(lastTrace().find("up: nobutton"), std::string::npos) << lastTrace();
    }
  }
}

TEST_F(PressEngineTest, StalePressesAndTheTraceBudget) {
  startScreens();
  ASSERT_TRUE(show("ptitle"));
  struct StaleCase {
    double idleMs;
    bool cancelled;
  } cases[] = {{249, false}, {250, true}};
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.idleMs);
    event(0, 150, 110, 0);
    ui.impl().nowMs += c.idleMs;
    event(1, 500, 500, 0);  // a second pointer down
    EXPECT_EQ(ui.impl().press.active && ui.impl().press.pointerId == 0, !c.cancelled);
    event(0, 150, 110, 1);
    event(1, 500, 500, 1);
    drainActions();
  }
  // The same pointer pressing again ends its old press first.
  event(0, 150, 110, 0);
  const double started = ui.impl().press.startTime;
  ui.impl().nowMs += 10;
  event(0, 150, 220, 0);
  EXPECT_EQ(lastTrace().rfind("screen 'ptitle' down", 0), 0u);
  EXPECT_NE(ui.impl().press.startTime, started);
  event(0, 150, 220, 1);

  // At most 40 lines per screen.
  for (int i = 0; i < 30; ++i) tap(700, 700, 700, 700);
  EXPECT_EQ(trace.size(), 40u);
  ASSERT_TRUE(show("lang"));
  tap(700, 700, 700, 700);
  EXPECT_EQ(trace.size(), 42u);
}

TEST_F(PressEngineTest, WindowListsScrollAndSwipe) {
  startScreens();
  data.write("ui/windows/plist.rml",
             "<rml><head><style>body { position: absolute; left: 0; top: 0; width: 400px; height: 400px; }"
             " .scroll { overflow: auto; height: 200px; } .hscroll { overflow: auto; width: 200px; "
             "white-space: nowrap; }</style></head><body>"
             "<div id='list' class='scroll' data-swipe='page' style='margin-top: 50px'>"
             "<div data-drag='item:1' style='height: 600px; width: 100px'>x</div></div>"
             "<div id='hlist' class='hscroll'><div style='display: inline-block; width: 900px; height: "
             "20px'>y</div></div></body></rml>");
  std::vector<std::unique_ptr<Window>> windows;
  auto owned = std::make_unique<PressTestWindow>(&ui.impl().host, WindowId::Bag, "windows/plist.rml");
  PressTestWindow* window = owned.get();
  windows.push_back(std::move(owned));
  game::GameState game;
  ui.attachWindowsForTest(ui.impl().context, &game, std::move(windows));
  ui.impl().openWindow(WindowId::Bag);
  ui.impl().context->Update();
  rml::Element* list = window->document->GetElementById("list");
  rml::Element* hlist = window->document->GetElementById("hlist");
  const rml::Vector2f at = list->GetAbsoluteOffset(rml::BoxArea::Border);

  // A vertical move of 9 dp scrolls the list.
  event(0, at.x + 50, at.y + 100, 0);
  event(0, at.x + 50, at.y + 91, 2);
  EXPECT_EQ(ui.impl().press.mode, PressMode::Scrolling);
  event(0, at.x + 50, at.y + 61, 2);
  EXPECT_EQ(list->GetScrollTop(), 39.0f);
  event(0, at.x + 50, at.y + 61, 1);
  // A sideways move of 13 dp on the item drags it instead, unless it is steep.
  list->SetScrollTop(0);
  event(0, at.x + 50, at.y + 100, 0);
  event(0, at.x + 63, at.y + 110.9f, 2);
  EXPECT_EQ(ui.impl().press.mode, PressMode::Undecided);  // 13 <= 1.2 x 10.9, and 10.9 < 13 does not scroll
  event(0, at.x + 63, at.y + 110.9f, 3);
  event(0, at.x + 50, at.y + 100, 0);
  event(0, at.x + 63, at.y + 107, 2);
  EXPECT_EQ(ui.impl().press.mode, PressMode::Dragging);
  event(0, at.x + 63, at.y + 107, 3);

  // A sideways move of 9 dp in the horizontal list scrolls it.
  const rml::Vector2f hat = hlist->GetAbsoluteOffset(rml::BoxArea::Border);
  event(0, hat.x + 100, hat.y + 10, 0);
  event(0, hat.x + 91, hat.y + 10, 2);
  EXPECT_EQ(ui.impl().press.mode, PressMode::Scrolling);
  event(0, hat.x + 91, hat.y + 10, 1);

  // Swipes: 60 dp left in 400 ms ":1", right ":-1"; 700 ms or 40 dp none.
  struct SwipeCase {
    float dx;
    double ms;
    std::vector<std::string> actions;
  } cases[] = {{-60, 400, {"page:1"}}, {60, 400, {"page:-1"}}, {-60, 700, {}}, {-40, 400, {}}};
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " in " + std::to_string(c.ms));
    window->actions.clear();
    list->SetScrollTop(0);
    event(0, at.x + 150, at.y + 100, 0);
    ui.impl().nowMs += c.ms;
    event(0, at.x + 150 + c.dx, at.y + 100, 2);
    event(0, at.x + 150 + c.dx, at.y + 100, 1);
    EXPECT_EQ(window->actions, c.actions);
    EXPECT_FALSE(ui.impl().press.active);
  }
}

TEST_F(PressEngineTest, SecondFingersAndNearMissesOnTheHud) {
  UiSystem& hudUi = ui;
  // The HUD's body lets presses through; only its controls take them.
  data.write(
      "ui/hud/hud.rml",
      "<rml><head><style>body { width: 100%; height: 100%; pointer-events: none; } div { position: "
      "absolute; pointer-events: auto; }</style></head>"
      "<body><div id='s3' data-action='skill:3' style='left: 1000px; top: 600px; width: 40px; height: "
      "40px'/><div id='atk' data-action='attack' style='left: 1100px; top: 600px; width: 40px; height: "
      "40px'/><div id='pad' data-action='joy' style='left: 0px; top: 500px; width: 200px; height: "
      "200px'/></body></rml>");
  startScreens();
  std::vector<int> digits;
  int attacks = 0;
  hudUi.impl().hooks.slotDigit = [&digits](int n) { digits.push_back(n); };
  hudUi.impl().hooks.attackKey = [&attacks] { ++attacks; };
  hudUi.impl().hud.pageSlots[3].skillId = 77;
  hudUi.impl().context->Update();

  struct SecondCase {
    const char* title;
    float x, y, releaseDx;
    std::vector<int> digits;
    int attacks;
  } cases[] = {
      {"skill 3 with a finger on the pad", 1020, 620, 0, {3}, 0},
      {"attack", 1120, 620, 0, {}, 1},
      {"slides 12 dp before lifting", 1020, 620, 12, {}, 0},
  };
  for (const SecondCase& c : cases) {
    SCOPED_TRACE(c.title);
    digits.clear();
    attacks = 0;
    ASSERT_TRUE(hudUi.pointerEvent(0, 100, 600, 0));  // the first finger holds the pad
    EXPECT_TRUE(hudUi.pointerEvent(1, c.x, c.y, 0));
    EXPECT_TRUE(hudUi.pointerEvent(1, c.x + c.releaseDx, c.y, 2));
    EXPECT_TRUE(hudUi.pointerEvent(1, c.x + c.releaseDx, c.y, 1));
    EXPECT_EQ(digits, c.digits);
    EXPECT_EQ(attacks, c.attacks);
    hudUi.pointerEvent(0, 100, 600, 1);
  }

  // A finger 8 dp beside a HUD skill button is taken and does nothing.
  EXPECT_TRUE(hudUi.pointerEvent(2, 1000 - 8, 620, 0));
  EXPECT_FALSE(hudUi.impl().press.active);
  EXPECT_TRUE(hudUi.pointerEvent(2, 1000 - 8, 620, 1));
  EXPECT_TRUE(digits.empty());
  // Far from any button the press is not the UI's.
  EXPECT_FALSE(hudUi.pointerEvent(2, 600, 300, 0));
}

// A movable window that records its own moves.
class MovingTestWindow : public PressTestWindow {
 public:
  using PressTestWindow::PressTestWindow;
  void moveBy(float dx, float dy) override { moves.emplace_back(dx, dy); }
  void beginMove(const std::string& handle) override { handles.push_back(handle); }
  std::vector<std::pair<float, float>> moves;
  std::vector<std::string> handles;
};

TEST_F(PressEngineTest, WindowsMoveByTitleOrHandleAndScaleByPinch) {
  startScreens();
  data.write("ui/windows/pmove.rml",
             "<rml><head><style>body { position: absolute; left: 0; top: 0; width: 400px; height: 400px; }"
             " div { position: absolute; }</style></head><body>"
             "<div id='pane' style='left: 0px; top: 0px; width: 400px; height: 400px'/>"
             "<div id='grip' data-winmove='grip' style='left: 300px; top: 300px; width: 80px; height: 80px'/>"
             "</body></rml>");
  std::vector<std::unique_ptr<Window>> windows;
  auto owned =
      std::make_unique<MovingTestWindow>(&ui.impl().host, WindowId::SurvivalPrize, "windows/pmove.rml");
  MovingTestWindow* window = owned.get();
  windows.push_back(std::move(owned));
  game::GameState game;
  ui.attachWindowsForTest(ui.impl().context, &game, std::move(windows));
  UiSystem::Impl& m = ui.impl();
  m.openWindow(WindowId::SurvivalPrize);
  m.context->Update();
  Bounds r;
  ASSERT_TRUE(m.windowRect(window, r));

  // The title band is the top 34 dp; a title move starts beyond 3 dp.
  struct BandCase {
    float below;
    float move;
    PressMode mode;
  } bands[] = {
      {33, 4, PressMode::MovingWindow}, {35, 4, PressMode::Undecided}, {33, 3, PressMode::Undecided}};
  for (const BandCase& c : bands) {
    SCOPED_TRACE(std::to_string(c.below) + " below, moved " + std::to_string(c.move));
    ASSERT_TRUE(m.windowRect(window, r));
    event(0, r.x + 100, r.y + c.below, 0);
    event(0, r.x + 100 + c.move, r.y + c.below, 2);
    EXPECT_EQ(m.press.mode, c.mode);
    event(0, r.x + 100 + c.move, r.y + c.below, 1);
  }
  // The title drag moved the window by 4 px and saved where it is now.
  Bounds moved;
  ASSERT_TRUE(m.windowRect(window, moved));
  int sx = 0, sy = 0;
  ASSERT_TRUE(m.settings.current().windowPosOf("survivalArena", &sx, &sy));
  EXPECT_EQ(sx, int(std::lround(moved.x / 1280 * 1000)));
  EXPECT_EQ(m.settings.changeCount(), m.settingsChangesSeen);

  // A data-winmove element moves its window itself, beyond 8 dp.
  ASSERT_TRUE(m.windowRect(window, r));
  const rml::Vector2f grip =
      window->document->GetElementById("grip")->GetAbsoluteOffset(rml::BoxArea::Border);
  event(0, grip.x + 10, grip.y + 10, 0);
  EXPECT_EQ(window->handles, std::vector<std::string>{"grip"});
  event(0, grip.x + 18, grip.y + 10, 2);
  EXPECT_EQ(m.press.mode, PressMode::Undecided);
  event(0, grip.x + 19, grip.y + 10, 2);
  EXPECT_EQ(m.press.mode, PressMode::MovingWindow);
  event(0, grip.x + 25, grip.y + 10, 2);
  EXPECT_EQ(window->moves, (std::vector<std::pair<float, float>>{{9, 0}, {6, 0}}));
  event(0, grip.x + 25, grip.y + 10, 1);

  // A pinch: 7 px of change keeps the scale, 8 applies the whole ratio, three
  // times the distance at 1.5 stops at 3.
  m.placements[uint8_t(WindowId::SurvivalPrize)].scale = 1.5f;
  ASSERT_TRUE(m.windowRect(window, r));
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  event(0, cx, cy, 0);
  EXPECT_TRUE(event(1, cx + 100, cy, 0));
  EXPECT_EQ(m.press.mode, PressMode::ScalingWindow);
  event(1, cx + 107, cy, 2);
  EXPECT_FLOAT_EQ(m.placements[uint8_t(WindowId::SurvivalPrize)].scale, 1.5f);
  event(1, cx + 108, cy, 2);
  EXPECT_FLOAT_EQ(m.placements[uint8_t(WindowId::SurvivalPrize)].scale, 1.5f * 1.08f);
  event(1, cx + 300, cy, 2);
  EXPECT_FLOAT_EQ(m.placements[uint8_t(WindowId::SurvivalPrize)].scale, 3.0f);
  // The first finger lifted first: the second one does nothing more.
  event(0, cx, cy, 1);
  EXPECT_FALSE(m.windowPinch.active);
  EXPECT_TRUE(event(1, cx + 120, cy, 2));
  EXPECT_FLOAT_EQ(m.placements[uint8_t(WindowId::SurvivalPrize)].scale, 3.0f);
  EXPECT_TRUE(event(1, cx + 120, cy, 1));
  EXPECT_EQ(m.swallowPointer, -1);

  // A position is stored in thousandths of the surface: x 480 of 1280 is 375.
  ASSERT_TRUE(m.windowRect(window, r));
  m.placements[uint8_t(WindowId::SurvivalPrize)].offsetX += 480 - r.x;
  m.saveWindowPosition(window);
  ASSERT_TRUE(m.settings.current().windowPosOf("survivalArena", &sx, &sy));
  EXPECT_EQ(sx, 375);

  // The roster going ends a running press without a tap.
  event(0, grip.x + 10, grip.y + 10, 0);
  ASSERT_TRUE(m.press.active);
  m.cancelPointerState();
  EXPECT_FALSE(m.press.active);
  EXPECT_EQ(m.press.movingWindow, nullptr);
}

TEST_F(PressEngineTest, TwoFingersOnTheWorldMapZoomByWholeSteps) {
  startScreens();
  data.write("ui/windows/pmap.rml",
             "<rml><head><style>body { position: absolute; left: 0; top: 0; width: 600px; height: 600px; }"
             "</style></head><body><worldmapview id='map' style='display: block; width: 600px; height: "
             "600px'/></body></rml>");
  std::vector<std::unique_ptr<Window>> windows;
  windows.push_back(std::make_unique<PressTestWindow>(&ui.impl().host, WindowId::Bag, "windows/pmap.rml"));
  game::GameState game;
  ui.attachWindowsForTest(ui.impl().context, &game, std::move(windows));
  ui.impl().openWindow(WindowId::Bag);
  ui.impl().context->Update();
  const WorldMapPointer& map = worldMapState().pointer;

  ASSERT_TRUE(event(0, 100, 100, 0));
  ASSERT_TRUE(ui.impl().press.mapPress);
  EXPECT_TRUE(event(1, 200, 100, 0));  // 100 px apart
  EXPECT_TRUE(map.locked);
  struct ZoomCase {
    float x;
    int steps;
  } cases[] = {{245, 1}, {310.25f, 2}, {168.97f, -1}, {100, -12}};  // 145, 210.25, 68.97 and 0 px (as 1)
  for (const ZoomCase& c : cases) {
    EXPECT_TRUE(event(1, c.x, 100, 2));
    EXPECT_EQ(map.lockValue, c.steps) << c.x;
  }
  EXPECT_TRUE(event(1, 100, 100, 1));
  EXPECT_FALSE(map.locked);
  event(0, 100, 100, 1);
  EXPECT_FALSE(ui.impl().press.active);
}

}  // namespace
}  // namespace vantrel::ui::test
