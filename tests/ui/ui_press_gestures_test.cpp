// Holds and gestures of the touch HUD through the press engine of a started
// UI: the timed holds (page peek, weapon swap, imbue, portrait, slot
// configuration, buff tip), flicks across the skill bar, the weapon swap tap,
// the unique tracker's move, the character preview's spin, rotate buttons and
// push-to-talk, the panels a press elsewhere closes, and scrub bars.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "game/model/character/weapon_swap.h"
#include "ui/src/system/game_feeds.h"
#include "ui/src/system/ui_press_scrub.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

class PressGestureTest : public PressEngineTest {
 protected:
  // A HUD of 40 x 40 px controls on row 600 (x = 100 k), the tracker at
  // 100,100, the doll and its buttons on row 300.
  void startHud() {
    const char* controls[][2] = {
        {"page", "data-action='page'"},
        {"wsw1", "data-action='wswap:1'"},
        {"imb", "data-action='imbue'"},
        {"portrait", ""},
        {"s2", "data-action='skill:2'"},
        {"bf0", "data-action='buff:0'"},
        {"rotl", "data-action='bag:rotate:l'"},
        {"rotm", "data-action='mall:rot:-1'"},
        {"ptt", "data-ptt='1'"},
    };
    std::string body;
    int k = 1;
    for (const auto& c : controls) {
      const int row = k <= 6 ? 600 : 300;
      const int column = k <= 6 ? k : k - 5;
      body += "<div id='" + std::string(c[0]) + "' " + c[1] +
              " style='left: " + std::to_string(100 * column) + "px; top: " + std::to_string(row) + "px'/>";
      ++k;
    }
    body += "<div id='mmmenu'/>";
    body += "<div id='uniq' style='left: 100px; top: 100px; width: 60px; height: 20px'/>";
    body += "<fitview id='doll' style='left: 600px; top: 200px; width: 200px; height: 300px'/>";
    data.write("ui/hud/hud.rml",
               "<rml><head><style>body { width: 100%; height: 100%; pointer-events: none; } div, fitview { "
               "position: absolute; pointer-events: auto; width: 40px; height: 40px; display: block; }"
               "</style></head><body>" +
                   body + "</body></rml>");
    startScreens();
    attach({}, {});
    UiSystem::Impl& m = ui.impl();
    m.hooks.hudButton = [this](std::string_view verb) { verbs.emplace_back(verb); };
    m.hooks.haptic = [this](int n) { haptics.push_back(n); };
    m.hud.pageSlots[2].skillId = 5;
  }
  // The centre of a HUD control.
  std::pair<float, float> at(const char* id) {
    rml::Element* e = ui.impl().hudDocument->GetElementById(id);
    const rml::Vector2f o = e->GetAbsoluteOffset(rml::BoxArea::Border);
    const rml::Vector2f size = e->GetBoxSize(rml::BoxArea::Border);
    return {o.x + size.x / 2, o.y + size.y / 2};
  }
  // Presses the control, moves by (dx, dy), holds and releases in place (phase 1 or 3).
  void hold(const char* id, double ms, float dx = 0, float dy = 0, int phase = 1) {
    const auto [x, y] = at(id);
    event(0, x, y, 0);
    if (dx != 0 || dy != 0) event(0, x + dx, y + dy, 2);
    holdFor(ms);
    event(0, x + dx, y + dy, phase);
  }
  std::vector<std::string> verbs;
  std::vector<int> haptics;
};

TEST_F(PressGestureTest, HoldsFireOnceTheirTimeIsUp) {
  startHud();
  UiSystem::Impl& m = ui.impl();
  m.hud.berserkReady = true;
  m.hud.weaponSwapShown = true;
  struct HoldCase {
    const char* title;
    const char* id;
    double ms;
    float dx, dy;
    std::vector<std::string> verbs;
  } cases[] = {
      {"imbue tapped", "imb", 100, 0, 0, {"imbue"}},
      {"imbue held 550 ms after moving away", "imb", 550, 60, 40, {"imbue-picker"}},
      {"imbue held 549 ms", "imb", 549, 0, 0, {"imbue"}},
      {"portrait tapped", "portrait", 100, 0, 0, {"hwan-hint"}},
      {"portrait held 450 ms after moving away", "portrait", 450, 0, 80, {"hwan"}},
      {"slot held 550 ms", "s2", 550, 0, 0, {"slot-config:2"}},
      {"slot held with 12 dp sideways and 30 dp down", "s2", 550, 12, 30, {"slot-config:2"}},
      {"slot held with 13 dp sideways: a tap, still on the slot", "s2", 550, 13, 0, {"skill:2"}},
      {"slot held 549 ms: the engine's click", "s2", 549, 0, 0, {"skill:2"}},
      {"a 40 dp flick to the left", "s2", 100, -40, 0, {"page+"}},
      {"a 40 dp flick to the right", "s2", 100, 40, 0, {"page-"}},
      {"a steep flick", "s2", 100, -40, 27, {}},
      {"page tapped after 200 ms", "page", 200, 0, 0, {"page"}},
      {"page held 230 ms: the peek, no tap", "page", 230, 0, 0, {}},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.title);
    verbs.clear();
    hold(c.id, c.ms, c.dx, c.dy);
    EXPECT_EQ(verbs, c.verbs);
    EXPECT_FALSE(m.press.active);
  }
  // A 30 dp slide is no flick: released off the slot, nothing is sent.
  verbs.clear();
  hold("s2", 100, -30, 0);
  EXPECT_TRUE(verbs.empty());
  // The portrait hold vibrates; without a ready Berserk the portrait is a plain button.
  EXPECT_EQ(haptics, std::vector<int>{10});
  m.hud.berserkReady = false;
  verbs.clear();
  hold("portrait", 500);
  EXPECT_TRUE(verbs.empty());
}

TEST_F(PressGestureTest, WeaponSwapHoldsAndTaps) {
  startHud();
  UiSystem::Impl& m = ui.impl();
  m.hud.weaponSwapShown = true;
  WeaponSwapFeed& feed = weaponSwapFeed();
  feed.characterKey = [] { return std::string("hero"); };
  struct SwapCase {
    const char* title;
    double ms;
    float dx;
    bool setFilled;
    std::vector<std::string> verbs;
    int pendingSlot;
  } cases[] = {
      {"held 560 ms: the editor for set 1", 560, 0, true, {}, 1},
      {"tapped on a set with codes", 100, 0, true, {"wswap:1"}, -1},
      {"tapped on an empty set: the editor", 100, 0, false, {}, 1},
      {"moved 11 dp: nothing at all", 560, 11, true, {}, -1},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.title);
    verbs.clear();
    feed.pendingSlot = -1;
    game::Settings copy = m.settings.current();
    game::WeaponSwapSets sets;
    if (c.setFilled) sets[1].weapon = "ITEM_SWORD";
    game::weaponSwapSave(copy, "hero", sets);
    m.settings.update(copy);
    hold("wsw1", c.ms, c.dx, 0);
    EXPECT_EQ(verbs, c.verbs);
    EXPECT_EQ(feed.pendingSlot, c.pendingSlot);
  }
  // Hidden weapon swap sets: a tap does nothing.
  m.hud.weaponSwapShown = false;
  verbs.clear();
  hold("wsw1", 100);
  EXPECT_TRUE(verbs.empty());
  EXPECT_EQ(feed.pendingSlot, -1);
  feed.characterKey = nullptr;
}

TEST_F(PressGestureTest, TheBuffHoldShowsItsTip) {
  startHud();
  UiSystem::Impl& m = ui.impl();
  HudBuff buff;
  buff.code = "SKILL_SHIELD";
  m.hud.selfBuffs = {buff};
  hold("bf0", 549);
  EXPECT_TRUE(m.hudTipSubject.empty());
  hold("bf0", 550, 0, 11);  // drifted beyond 10 dp
  EXPECT_TRUE(m.hudTipSubject.empty());
  hold("bf0", 550, 0, 10);
  EXPECT_EQ(m.hudTipSubject, "SKILL_SHIELD");
  EXPECT_EQ(haptics, std::vector<int>{10});
}

// A "state:" tap on the UI's own HUD shows that state's tip; the same tap
// again hides it.
TEST_F(PressEngineTest, StateTapsToggleTheirTip) {
  ASSERT_TRUE(start(ui));
  UiSystem::Impl& m = ui.impl();
  HudStatusEffect burn;
  burn.name = "burn";
  HudStatusEffect frost;
  frost.name = "frost";
  m.hud.statusEffects = {burn, frost};
  struct TapCase {
    const char* word;
    const char* subject;
    bool shown;
  } taps[] = {{"state:0", "~burn", true}, {"state:1", "~frost", true}, {"state:1", "", false},
              {"state:2", "", false},     {"state:0", "~burn", true},  {"state:x", "~burn", true}};
  for (const TapCase& t : taps) {
    SCOPED_TRACE(t.word);
    ui.hudViewAction(t.word);
    EXPECT_EQ(m.hudTipSubject, t.subject);
    EXPECT_EQ(m.hudView.tipIndex >= 0, t.shown);
  }
  EXPECT_EQ(m.hudView.tipIndex, 18);  // state tips follow the 18 buff cells
}

TEST_F(PressGestureTest, TheTrackerMovesAndIsKept) {
  startHud();
  UiSystem::Impl& m = ui.impl();
  m.hudView.layout.width = 1280;
  m.hudView.layout.height = 720;
  event(0, 110, 105, 0);  // 10, 5 dp inside the tracker
  event(0, 117, 105, 2);
  EXPECT_FALSE(m.press.trackerMoving);
  event(0, 119, 105, 2);
  EXPECT_TRUE(m.press.trackerMoving);
  event(0, 300, 400, 2);
  EXPECT_EQ(m.hudView.uniqueUserPos[0], 227);  // (300 - 10) / 1280
  EXPECT_EQ(m.hudView.uniqueUserPos[1], 549);  // (400 - 5) / 720
  event(0, 300, 400, 1);
  int x = 0, y = 0;
  ASSERT_TRUE(m.settings.current().windowPosOf("uniqueTracker", &x, &y));
  EXPECT_EQ(x, 227);
  EXPECT_EQ(y, 549);
  // A cancelled move is not kept.
  event(0, 110, 105, 0);
  event(0, 200, 105, 2);
  event(0, 200, 105, 3);
  ASSERT_TRUE(m.settings.current().windowPosOf("uniqueTracker", &x, &y));
  EXPECT_EQ(x, 227);
}

TEST_F(PressGestureTest, TheDollSpinsCoastsAndTurns) {
  startHud();
  UiSystem::Impl& m = ui.impl();
  DollPreviewState& doll = dollPreviewState();
  struct SpinCase {
    double pauseMs;  // between the last move and the lift
    bool coasts;
  } cases[] = {{60, true}, {80, true}, {100, false}};
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(c.pauseMs);
    doll = DollPreviewState{};
    event(0, 650, 300, 0);
    EXPECT_TRUE(doll.dragging);
    for (int i = 1; i <= 5; ++i) {
      m.nowMs += 10;
      event(0, 650 + 10.0f * float(i), 300, 2);
    }
    EXPECT_NEAR(doll.angle, 0.6f, 1e-5);  // 50 dp at 0.012 rad each
    EXPECT_GT(doll.spinSpeed, 0.5f);
    m.nowMs += c.pauseMs;
    event(0, 700, 300, 1);
    EXPECT_FALSE(doll.dragging);
    EXPECT_EQ(doll.spinSpeed != 0, c.coasts);
  }
  // The angle wraps into (-pi, pi].
  doll = DollPreviewState{};
  doll.angle = 3.1f;
  event(0, 650, 300, 0);
  m.nowMs += 10;
  event(0, 660, 300, 2);
  EXPECT_NEAR(doll.angle, 3.1f + 0.12f - 2 * std::numbers::pi_v<float>, 1e-5);
  event(0, 660, 300, 3);

  // Rotate buttons turn while held; the end of the press stops them.
  struct RotateCase {
    const char* id;
    int direction;
  } buttons[] = {{"rotl", 1}, {"rotm", -1}};
  for (const RotateCase& b : buttons) {
    const auto [x, y] = at(b.id);
    event(0, x, y, 0);
    EXPECT_EQ(doll.rotateDirection, b.direction) << b.id;
    event(0, x, y, 1);
    EXPECT_EQ(doll.rotateDirection, 0);
  }
  // Push-to-talk is held while the finger is down.
  const auto [px, py] = at("ptt");
  event(0, px, py, 0);
  EXPECT_TRUE(gameState.partyVoice.pushToTalkHeld);
  event(0, px, py, 1);
  EXPECT_FALSE(gameState.partyVoice.pushToTalkHeld);
}

TEST_F(PressGestureTest, PressesElsewhereCloseTheHudPanels) {
  startHud();
  UiSystem::Impl& m = ui.impl();
  const auto [sx, sy] = at("s2");
  // The HUD view placed and hid the menu; it shows while open.
  m.hudDocument->GetElementById("mmmenu")->SetClass("hidden", false);
  m.context->Update();
  const auto [mx, my] = at("mmmenu");
  const auto [bx, by] = at("bf0");
  m.hud.targetShown = true;
  struct CloseCase {
    const char* title;
    float x, y;
    bool menuStays;
    bool tipStays;
  } cases[] = {
      {"on empty ground", 1200, 100, false, false},
      {"on the minimap menu", mx, my, true, false},
      {"on a HUD control", sx, sy, false, false},
      {"on a buff", bx, by, false, true},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.title);
    m.hudView.minimapMenuOpen = true;
    m.hudView.targetMoreOpen = true;
    m.hudView.tipIndex = 0;
    m.hudTipSubject = "SKILL_SHIELD";
    event(0, c.x, c.y, 0);
    event(0, c.x, c.y, 3);
    EXPECT_EQ(m.hudView.minimapMenuOpen, c.menuStays);
    EXPECT_FALSE(m.hudView.targetMoreOpen);
    EXPECT_EQ(m.hudTipSubject.empty(), !c.tipStays);
    EXPECT_EQ(m.hudView.tipIndex >= 0, c.tipStays);
  }
}

// The page peek of the UI's own HUD: a held page button opens it, and the
// release over the second page's header turns to that page.
TEST_F(PressEngineTest, ThePagePeekTurnsToTheHeaderUnderTheFinger) {
  ASSERT_TRUE(start(ui));
  UiSystem::Impl& m = ui.impl();
  std::vector<std::string> verbs;
  m.hooks.hudButton = [&verbs](std::string_view verb) { verbs.emplace_back(verb); };
  m.hudView.pageCount = 3;
  m.hudView.currentPage = 1;
  m.context->Update();
  rml::Element* page = m.hudDocument->GetElementById("page");
  ASSERT_NE(page, nullptr);
  const rml::Vector2f o = page->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f size = page->GetBoxSize(rml::BoxArea::Border);
  const float x = o.x + size.x / 2, y = o.y + size.y / 2;
  ASSERT_TRUE(ui.pointerEvent(0, x, y, 0));
  m.nowMs += 219;
  m.updateTouch();
  EXPECT_FALSE(m.press.peekOpen);
  m.nowMs += 11;
  m.updateTouch();
  ASSERT_TRUE(m.press.peekOpen);
  m.context->Update();
  rml::Element* tab = m.hudView.peekElements[1];
  ASSERT_NE(tab, nullptr);
  ASSERT_FALSE(tab->IsClassSet("hidden"));
  const rml::Vector2f t = tab->GetAbsoluteOffset(rml::BoxArea::Border);
  const rml::Vector2f ts = tab->GetBoxSize(rml::BoxArea::Border);
  ui.pointerEvent(0, t.x + ts.x / 2, t.y + ts.y / 2, 2);
  ui.pointerEvent(0, t.x + ts.x / 2, t.y + ts.y / 2, 1);
  EXPECT_EQ(verbs, std::vector<std::string>{"page-set:2"});
  EXPECT_FALSE(m.hudView.peekOpen);
}

// Scrub bars in a window: a track of 200 px with a 50 px thumb at its top,
// a second track with its thumb in the middle, one without a thumb and one
// whose thumb fills it.
class ScrubBarTest : public PressEngineTest {
 protected:
  void startWindow() {
    data.write("ui/windows/pscrub.rml",
               "<rml><head><style>body { position: absolute; left: 0; top: 0; width: 600px; height: 400px; } "
               "div { position: absolute; width: 20px; }</style></head><body>"
               "<div id='t1' data-scrub='list' style='left: 10px; top: 100px; height: 200px'>"
               "<div id='th1' data-sbthumb='' style='left: 0; top: 0; height: 50px'/></div>"
               "<div id='t2' data-scrub='mid' style='left: 100px; top: 100px; height: 200px'>"
               "<div data-sbthumb='' style='left: 0; top: 80px; height: 40px'/></div>"
               "<div id='t3' data-scrub='bare' style='left: 200px; top: 100px; height: 200px'/>"
               "<div id='t4' data-scrub='full' style='left: 300px; top: 100px; height: 200px'>"
               "<div id='th4' data-sbthumb='' style='left: 0; top: 0; height: 200px'/></div>"
               "</body></rml>");
    startScreens();
    std::vector<std::unique_ptr<Window>> windows;
    auto w = std::make_unique<PressTestWindow>(&ui.impl().host, WindowId::Bag, "windows/pscrub.rml");
    window = w.get();
    windows.push_back(std::move(w));
    attach(std::move(windows), {WindowId::Bag});
  }
  PressTestWindow* window = nullptr;
};

TEST_F(ScrubBarTest, TheThumbReportsItsPlaceAndTheTrackPages) {
  startWindow();
  // The thumb grabbed 25 px below its top: its top follows the finger less 25.
  event(0, 20, 125, 0);
  EXPECT_TRUE(ui.impl().press.scrub.active);
  struct MoveCase {
    float y;
    std::vector<std::string> sent;
  } moves[] = {
      {125, {"list:scrub:0"}},     // at the very top
      {124, {}},                   // above it: the clamped value repeats
      {200, {"list:scrub:500"}},   // thumb top 175 of a 150 px travel from 100
      {200.05f, {}},               // the same value
      {275, {"list:scrub:1000"}},  // the very bottom
      {390, {}},                   // beyond the track
  };
  for (const MoveCase& c : moves) {
    SCOPED_TRACE(c.y);
    window->actions.clear();
    event(0, 20, c.y, 2);
    EXPECT_EQ(window->actions, c.sent);
  }
  window->actions.clear();
  event(0, 20, 390, 1);  // no tap follows
  EXPECT_TRUE(window->actions.empty());
  EXPECT_FALSE(ui.impl().press.active);

  // Presses on the track beside the thumb page at once.
  struct PageCase {
    float x, y;
    const char* sent;
  } pages[] = {{20, 250, "list:pagedown"},
               {110, 110, "mid:pageup"},
               {110, 290, "mid:pagedown"},
               {210, 105, "bare:pagedown"}};
  for (const PageCase& c : pages) {
    SCOPED_TRACE(c.sent);
    window->actions.clear();
    event(0, c.x, c.y, 0);
    EXPECT_EQ(window->actions, std::vector<std::string>{c.sent});
    EXPECT_FALSE(ui.impl().press.scrub.active);
    event(0, c.x, c.y, 3);
  }

  // A thumb as tall as its track travels 1 px: every move is 0 or 1000.
  rml::Element* full = window->document->GetElementById("th4");
  ScrubState state;
  std::string page;
  ASSERT_TRUE(scrubPress(full, 150, state, page));
  EXPECT_TRUE(page.empty());
  EXPECT_FLOAT_EQ(state.range, 1);
  EXPECT_EQ(scrubValue(state, 149), "full:scrub:0");
  EXPECT_EQ(scrubValue(state, 151), "full:scrub:1000");
  EXPECT_EQ(scrubValue(state, 160), "");
  EXPECT_EQ(scrubValue(state, 120), "full:scrub:0");
  // Outside any track: no scrub.
  EXPECT_FALSE(scrubPress(window->document, 150, state, page));
}

}  // namespace
}  // namespace vantrel::ui::test
