// The window manager: opening, closing and toggling by id with the touch and
// desktop rules, stacking of the documents, and window placement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/model/events/flow_models.h"
#include "pc/desktop_windows.h"
#include "ui/src/hud/channel_feed.h"
#include "ui/src/system/ui_hooks.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "window_fixture.h"

namespace vantrel::ui::test {
namespace {

// One absolutely placed box per window document, in pixels.
struct ManagedBox {
  WindowId id;
  int x, y, w, h;
};

class WindowManagerTest : public WindowEngineTest {
 protected:
  void SetUp() override {
    WindowEngineTest::SetUp();
    setDesktopKit(&pc::desktopKit());
    channelFeed() = ChannelFeed();
  }
  void TearDown() override {
    ui.reset();
    setDesktopKit(nullptr);
    channelFeed() = ChannelFeed();
    WindowEngineTest::TearDown();
  }
  // Attaches windows of the given ids (boxes default to 100,100 200x150).
  void attach(bool desktop, std::vector<ManagedBox> boxes, int width = 800, int height = 600) {
    ui = std::make_unique<UiSystem>();
    ui->setPcMode(desktop);
    ui->setViewport(width, height, 0, 0, 0, 0, 1);
    context->SetDimensions({width, height});
    std::vector<std::unique_ptr<Window>> windows;
    for (const ManagedBox& b : boxes) {
      const std::string path = "windows/w" + std::to_string(int(b.id)) + ".rml";
      writeDocument(path, "<div id='box' style='position: absolute; left: " + std::to_string(b.x) +
                              "px; top: " + std::to_string(b.y) + "px; width: " + std::to_string(b.w) +
                              "px; height: " + std::to_string(b.h) + "px;'/>");
      if (b.id == WindowId::Overlay) {
        auto overlay = std::make_unique<Overlay>(nullptr);
        overlay->documentPath = path;
        windows.push_back(std::move(overlay));
      } else {
        windows.push_back(std::make_unique<RecordingWindow>(nullptr, b.id, path));
      }
    }
    for (auto& w : windows) w->host = &ui->impl().host;
    ui->attachWindowsForTest(context, nullptr, std::move(windows));
    UiHooks hooks;
    hooks.windowShown = [this](WindowId id, bool shown) {
      if (!shown) closedTold.push_back(id);
    };
    ui->setHooks(std::move(hooks));
  }
  void attachIds(bool desktop, std::initializer_list<int> ids) {
    std::vector<ManagedBox> boxes;
    for (int id : ids) boxes.push_back({WindowId(id), 100, 100, 200, 150});
    attach(desktop, boxes);
  }
  UiSystem::Impl& m() { return ui->impl(); }
  Window* win(int id) { return m().findWindow(WindowId(id)); }
  RecordingWindow* rec(int id) { return static_cast<RecordingWindow*>(win(id)); }
  bool opened(int id) { return ui->isOpen(WindowId(id)); }
  void open(int id) { m().openWindow(WindowId(id)); }
  // Whether a's document is drawn above b's.
  bool above(int a, int b) { return win(a)->document->raiseStamp() > win(b)->document->raiseStamp(); }

  std::unique_ptr<UiSystem> ui;
  std::vector<WindowId> closedTold;
};

TEST_F(WindowManagerTest, OpeningRulesOfBothLayouts) {
  struct Case {
    const char* title;
    std::function<void()> run;
  } cases[] = {
      {"touch: guild closes quests, the bag then closes guild",
       [&] {
         attachIds(false, {0, 9, 11});
         open(9);
         open(11);
         EXPECT_FALSE(opened(9));
         EXPECT_TRUE(opened(11));
         open(0);
         EXPECT_FALSE(opened(11));
         EXPECT_TRUE(opened(0));
         EXPECT_EQ(closedTold, (std::vector<WindowId>{WindowId::Quests, WindowId::Guild}));
       }},
      {"touch: a trade keeps the bag beside the world map",
       [&] {
         for (int trade : {1, 0}) {
           attachIds(false, {0, 4, 43});
           m().tradeMask = trade;
           open(4);
           open(0);
           open(43);
           EXPECT_EQ(opened(0), trade != 0);
         }
       }},
      {"touch: alchemy never closes the bag family, nor the bag alchemy",
       [&] {
         attachIds(false, {0, 9, 28});
         open(9);
         open(0);  // the bag, a primary opener, closes the exclusive quests
         open(28);
         EXPECT_TRUE(opened(0));
         EXPECT_FALSE(opened(9));
         open(0);
         EXPECT_TRUE(opened(28));
         m().closeWindow(WindowId::Bag);
         open(0);
         EXPECT_TRUE(opened(28));
       }},
      {"desktop: one main popup page at a time, hidden without a close",
       [&] {
         attachIds(true, {0, 1, 4});
         open(0);
         open(4);
         open(1);
         EXPECT_FALSE(opened(0));
         EXPECT_TRUE(opened(1));
         EXPECT_TRUE(opened(4));
         EXPECT_EQ(rec(0)->count("onHidden"), 1u);
         EXPECT_TRUE(closedTold.empty());
       }},
      {"desktop: guild and guild war open the community window on their tab",
       [&] {
         attachIds(true, {11, 12, 19});
         m().toggleWindow(WindowId::GuildWar);
         EXPECT_TRUE(opened(12));
         EXPECT_FALSE(opened(19));
         EXPECT_EQ(m().host.communityTab, 1);
         m().toggleWindow(WindowId::Guild);
         EXPECT_FALSE(opened(12));
         EXPECT_EQ(m().host.communityTab, 0);
       }},
      {"opening an open window raises it and keeps its stamp",
       [&] {
         attachIds(true, {4, 7});
         open(4);
         open(7);
         const uint32_t stamp = m().raiseStamp[4];
         open(4);
         EXPECT_EQ(m().raiseStamp[4], stamp);
         EXPECT_TRUE(above(4, 7));
         EXPECT_EQ(rec(4)->count("onShown"), 1u);
       }},
      {"own scale limits",
       [&] {
         attachIds(false, {48});
         open(48);
         for (auto [given, kept] : {std::pair{0.5f, 1.0f},
                                    {5.0f, 3.0f},
                                    {std::numeric_limits<float>::infinity(), 1.0f},
                                    {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                                    {1.75f, 1.75f}}) {
           m().setWindowScale(win(48), given);
           EXPECT_EQ(m().placements[48].scale, kept) << given;
         }
       }},
      {"51 is the channel list; a block reason shows and closes it",
       [&] {
         attachIds(false, {51});
         int refreshed = 0;
         std::string shown;
         channelFeed().refresh = [&] { ++refreshed; };
         channelFeed().showBlocked = [&](const std::string& reason) { shown = reason; };
         EXPECT_FALSE(ui->openWindow(WindowId::Channel));  // not the channel window
         EXPECT_TRUE(m().channelListOpen);
         EXPECT_TRUE(m().hudView.minimapMenuOpen);  // touch: the menu opens with it
         EXPECT_EQ(refreshed, 1);
         channelFeed().blockReason = "CHANNEL_SWITCH_EVENT";
         open(51);
         EXPECT_EQ(shown, "CHANNEL_SWITCH_EVENT");
         EXPECT_FALSE(m().channelListOpen);
         EXPECT_FALSE(m().hudView.channelPanelShown);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    closedTold.clear();
    channelFeed() = ChannelFeed();
    c.run();
  }
}

TEST_F(WindowManagerTest, RefusedOpenings) {
  attachIds(false, {6, 33, 50});
  game::FlowModels flows;
  flows.battleRoyale.matchRunning = true;
  ui->setFlows(&flows);
  for (WindowId id : {WindowId::FleaMarket, WindowId::Overlay, WindowId::Bot}) {
    EXPECT_FALSE(ui->openWindow(id)) << int(id);
    EXPECT_FALSE(ui->isOpen(id)) << int(id);
  }
  flows.battleRoyale.matchRunning = false;
  EXPECT_TRUE(ui->openWindow(WindowId::Bot));

  UiSystem detached;
  EXPECT_FALSE(detached.openWindow(WindowId::Bag));
  EXPECT_FALSE(detached.isOpen(WindowId::Bag));
}

TEST_F(WindowManagerTest, ShutdownUnloadsTheDocumentsAndDropsTheQuestions) {
  attachIds(false, {4, 46});
  open(4);
  m().host.askConfirm("Quit?", [](bool) { FAIL() << "a dropped question is not answered"; });
  EXPECT_TRUE(opened(46));
  const int before = context->GetNumDocuments();
  ui->shutdown();
  context->Update();  // closed documents leave at the next update
  EXPECT_EQ(context->GetNumDocuments(), before - 2);
  EXPECT_TRUE(m().host.confirmQueue.empty());
  EXPECT_FALSE(ui->isOpen(WindowId::Shop));
  EXPECT_FALSE(ui->openWindow(WindowId::Shop));
}

TEST_F(WindowManagerTest, StackingAndClosing) {
  struct Case {
    const char* title;
    std::function<void()> run;
  } cases[] = {
      {"raising a prompt or the chat keeps its stamp; prompts stay above",
       [&] {
         attachIds(true, {4, 5, 17, 6});
         open(5);
         open(17);
         open(4);
         const uint32_t prompt = m().raiseStamp[17], chat = m().raiseStamp[5];
         m().raiseDocument(win(17)->document);
         m().raiseDocument(win(5)->document);
         EXPECT_EQ(m().raiseStamp[17], prompt);
         EXPECT_EQ(m().raiseStamp[5], chat);
         EXPECT_TRUE(above(17, 4));
         EXPECT_TRUE(above(6, 17));  // the Overlay last
       }},
      {"A, B, A leaves A above B; never raised windows keep roster order",
       [&] {
         attachIds(true, {4, 7, 10, 13});
         for (int id : {4, 7, 10, 13}) win(id)->show();  // shown without the manager: no stamps
         m().restackByStamp();
         EXPECT_TRUE(above(13, 10));
         EXPECT_TRUE(above(10, 7));
         m().bringToFront(WindowId(4));
         m().bringToFront(WindowId(7));
         m().bringToFront(WindowId(4));
         EXPECT_TRUE(above(4, 7));
         EXPECT_TRUE(above(7, 13));
       }},
      {"a full window above a prompt is put back under it",
       [&] {
         attachIds(false, {4, 46});
         open(46);
         open(4);
         EXPECT_TRUE(above(46, 4));
         win(4)->document->PullToFront();  // something raised it behind the manager's back
         m().keepPromptsOnTop();
         EXPECT_TRUE(above(46, 4));
       }},
      {"the desktop order follows the stamps again",
       [&] {
         attachIds(true, {4, 7});
         open(4);
         open(7);
         win(4)->document->PullToFront();
         m().syncDocumentOrder();
         EXPECT_TRUE(above(7, 4));
       }},
      {"leaving the world keeps the confirmation; the top full window closes first",
       [&] {
         attachIds(false, {4, 5, 46, 6});
         open(5);
         open(46);
         open(4);
         m().overlay->openMenu(true);
         EXPECT_EQ(m().frontWindow(), win(4));
         EXPECT_TRUE(m().anyFullWindowOpen());
         m().closeAllWindows();
         EXPECT_TRUE(opened(46));
         EXPECT_FALSE(opened(5));
         EXPECT_FALSE(opened(4));
         EXPECT_FALSE(m().overlay->menuOpen);
         EXPECT_FALSE(m().anyFullWindowOpen());
         EXPECT_FALSE(ui->closeTopWindow());
       }},
      {"\"close\" without full windows does nothing",
       [&] {
         attachIds(false, {5, 48});
         open(5);
         m().windowCommand("close");
         EXPECT_TRUE(opened(5));
         open(48);
         m().windowCommand("close");
         EXPECT_FALSE(opened(48));
       }},
      {"the buff orbit closes only while it shows a target",
       [&] {
         attachIds(false, {59});
         open(59);
         ui->closeBuffOrbit();
         EXPECT_TRUE(opened(59));
         m().host.buffOrbit.active = true;
         ui->closeBuffOrbit();
         EXPECT_FALSE(opened(59));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    closedTold.clear();
    c.run();
  }
}

TEST_F(WindowManagerTest, PlacementAndItsTransform) {
  // A touch window of own scale 1.2 in "grande" measures and draws at 1.5.
  attach(false, {{WindowId::SurvivalPrize, 100, 100, 200, 100}});
  m().settings.load(folder.file("settings.cfg"));
  game::Settings grande = m().settings.current();
  grande.uiScale = "grande";
  m().settings.update(grande);
  open(48);
  context->Update();
  m().placements[48].scale = 1.2f;
  m().placements[48].offsetX = 10;
  m().applyPlacement(win(48));
  Bounds r;
  ASSERT_TRUE(m().windowRect(win(48), r));
  EXPECT_FLOAT_EQ(r.x, 110);
  EXPECT_FLOAT_EQ(r.w, 300);
  EXPECT_FLOAT_EQ(r.h, 150);
  EXPECT_EQ(m().placements[48].appliedTransform, "100.0px 100.0px|translate(10.0px, 0.0px) scale(1.5000)");
  // The identity removes both properties once; an unchanged one is not written again.
  m().placements[48].scale = 1;
  m().placements[48].offsetX = 0;
  grande.uiScale = "normal";
  m().settings.update(grande);
  m().applyPlacement(win(48));
  EXPECT_EQ(win(48)->document->GetLocalProperty("transform"), nullptr);
  win(48)->document->SetProperty("transform", "scale(2)");
  m().applyPlacement(win(48));
  EXPECT_NE(win(48)->document->GetLocalProperty("transform"), nullptr);

  // A window that places itself is only laid out by a scale change.
  rec(48)->selfPlacing = true;
  rec(48)->calls.clear();
  m().setWindowScale(win(48), 2);
  EXPECT_EQ(rec(48)->calls, (std::vector<std::string>{"layout"}));
  EXPECT_EQ(m().windowScale(win(48)), 1);
}

TEST_F(WindowManagerTest, MovingKeepsWindowsOnScreen) {
  struct Case {
    const char* title;
    int height;  // of the window, pixels (the screen is 600)
    float dragX, dragY;
    float wantX, wantY;  // the window's top-left afterwards
  } cases[] = {
      {"far right keeps 60 dp", 100, 5000, 0, 740, 100},
      {"far left keeps 60 dp", 100, -5000, 0, -140, 100},
      {"a short window never goes above the top", 100, 0, -5000, 100, 0},
      {"a tall window goes up by its excess and 16 dp", 700, 0, -5000, 100, -116},
      {"40 dp stay above the bottom", 100, 0, 5000, 100, 560},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    attach(true, {{WindowId::Shop, 100, c.height == 700 ? 0 : 100, 200, c.height}});
    open(4);
    context->Update();
    Bounds start;
    ASSERT_TRUE(m().windowRect(win(4), start));
    m().beginTitleDrag(win(4), 150, 120);
    m().titleDragTo(win(4), 150 + c.dragX, 120 + c.dragY);
    Bounds r;
    ASSERT_TRUE(m().windowRect(win(4), r));
    EXPECT_FLOAT_EQ(r.x, c.wantX);
    EXPECT_FLOAT_EQ(r.y, c.wantY);
    EXPECT_TRUE(m().placements[4].userPlaced);
  }

  // A user-placed window is pulled back whole after the surface shrinks;
  // one the user never moved is left to its recentring.
  attach(true, {{WindowId::Shop, 100, 100, 200, 100}});
  open(4);
  context->Update();
  m().beginTitleDrag(win(4), 0, 0);
  m().titleDragTo(win(4), 5000, 0);
  ui->setViewport(600, 300, 0, 0, 0, 0, 1);
  m().keepOnScreen(win(4));
  Bounds pulled;
  ASSERT_TRUE(m().windowRect(win(4), pulled));
  EXPECT_FLOAT_EQ(pulled.x, 400);
  EXPECT_FLOAT_EQ(pulled.y, 100);
  m().placements[4].userPlaced = false;
  m().placements[4].offsetX = 900;
  m().keepOnScreen(win(4));
  EXPECT_FLOAT_EQ(m().placements[4].offsetX, 900);

  // "up" and "down" move by half the screen within 8 dp.
  attach(true, {{WindowId::Shop, 100, 0, 200, 1000}});
  open(4);
  context->Update();
  m().windowCommand("down");
  Bounds r;
  ASSERT_TRUE(m().windowRect(win(4), r));
  EXPECT_FLOAT_EQ(r.y, -300);
  m().windowCommand("down");
  ASSERT_TRUE(m().windowRect(win(4), r));
  EXPECT_FLOAT_EQ(r.y, -408);  // 600 - 8 - 1000
  m().windowCommand("up");
  m().windowCommand("up");
  ASSERT_TRUE(m().windowRect(win(4), r));
  EXPECT_FLOAT_EQ(r.y, 8);

  // Scaling by the tool bar recentres a window the user has not moved.
  attach(true, {{WindowId::Shop, 300, 200, 200, 104}});
  open(4);
  context->Update();
  m().windowCommand("plus");
  EXPECT_FLOAT_EQ(m().placements[4].scale, 1.25f);
  ASSERT_TRUE(m().windowRect(win(4), r));
  EXPECT_FLOAT_EQ(r.x + r.w / 2, 400);  // the centre stays
  EXPECT_FLOAT_EQ(r.y + r.h / 2, 252);
}

TEST_F(WindowManagerTest, WindowRectNeedsVisibleContent) {
  attach(false, {{WindowId::SurvivalPrize, 0, 0, 0, 0}});
  open(48);
  context->Update();
  Bounds r;
  EXPECT_FALSE(m().windowRect(win(48), r));
  float x, y, w, h;
  EXPECT_FALSE(m().host.windowRect(WindowId::SurvivalPrize, x, y, w, h));
  EXPECT_FALSE(m().host.windowRect(WindowId::Bag, x, y, w, h));  // no such window

  // Full-screen layers are looked into: on the desktop a childless one is skipped.
  writeDocument("windows/layers.rml",
                "<div style='position: absolute; left: 0; top: 0; width: 800px; height: 600px;'/>"
                "<div style='position: absolute; left: 0; top: 0; width: 800px; height: 600px;'>"
                "<div style='position: absolute; left: 50px; top: 60px; width: 70px; height: 80px;'/></div>");
  for (bool desktop : {true, false}) {
    attachIds(desktop, {4});
    rml::Document* layers = context->LoadDocument("windows/layers.rml");
    layers->Show(rml::FocusFlag::None);
    context->Update();
    ASSERT_TRUE(m().documentBounds(layers, r));
    EXPECT_EQ(r.w, desktop ? 70 : 800) << desktop;
  }
  EXPECT_TRUE(elementInDocument(win(4)->document->GetElementById("box")));
  EXPECT_FALSE(elementInDocument(win(4)->document));
  EXPECT_FALSE(elementInDocument(nullptr));
}

// Placement over frames: stored positions, the desktop's wait for layout,
// resizing, resets and transient windows.
class WindowPlacementTest : public WindowManagerTest {
 protected:
  void attachSized(bool desktop, std::vector<ManagedBox> boxes, int width, int height) {
    attach(desktop, boxes, width, height);
    m().settings.load(folder.file("settings.cfg"));
  }
  void storePosition(const std::string& name, int x, int y) {
    game::Settings copy = m().settings.current();
    copy.setWindowPos(name, x, y);
    m().settings.update(copy);
  }
  void frame() {
    context->Update();
    m().updatePlacements();
  }
  Bounds rect(int id) {
    Bounds r;
    EXPECT_TRUE(m().windowRect(win(id), r));
    return r;
  }
  void resize(int width, int height) {
    ui->setViewport(width, height, 0, 0, 0, 0, 1);
    context->SetDimensions({width, height});
  }
};

TEST_F(WindowPlacementTest, StoredPositionOnTheThirdDesktopFrameAndTheFirstTouchFrame) {
  for (bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "desktop" : "touch");
    attachSized(desktop, {{WindowId::SurvivalPrize, 100, 100, 200, 150}}, 1920, 1080);
    storePosition("survivalArena", 500, 250);
    open(48);
    const int placedOn = desktop ? 3 : 1;
    for (int n = 1; n <= 3; ++n) {
      frame();
      EXPECT_EQ(m().placements[48].placed, n >= placedOn) << n;
    }
    const Bounds r = rect(48);
    EXPECT_FLOAT_EQ(r.x, 960);
    EXPECT_FLOAT_EQ(r.y, 270);
    EXPECT_TRUE(m().placements[48].saved);
    // Closing forgets the placement; the next opening counts again.
    m().closeWindow(WindowId::SurvivalPrize);
    frame();
    EXPECT_FALSE(m().placements[48].placed);
    EXPECT_EQ(m().placements[48].openFrames, 0);
  }
  // A stored position never applies before the surface has a size.
  attachSized(false, {{WindowId::SurvivalPrize, 100, 100, 200, 150}}, 0, 0);
  storePosition("survivalArena", 500, 250);
  open(48);
  frame();
  EXPECT_FALSE(m().placements[48].placed);
}

TEST_F(WindowPlacementTest, DesktopPlacesPendingWindowsOnceLaidOut) {
  attachSized(true, {{WindowId::SurvivalPrize, 100, 100, 200, 150}}, 1000, 500);
  storePosition("survivalArena", 100, 100);
  open(48);
  context->Update();
  EXPECT_TRUE(m().placePending());
  EXPECT_TRUE(m().placements[48].placed);
  EXPECT_FLOAT_EQ(rect(48).x, 100);
  // Placed windows and the window being moved are left to the upkeep.
  EXPECT_FALSE(m().placePending());
  m().placements[48].placed = false;
  m().desktopMovingWindow = win(48);
  EXPECT_FALSE(m().placePending());
  EXPECT_FALSE(m().placements[48].placed);
  m().desktopMovingWindow = nullptr;
  // The touch layout places in its upkeep only.
  attachSized(false, {{WindowId::SurvivalPrize, 100, 100, 200, 150}}, 1000, 500);
  open(48);
  context->Update();
  EXPECT_FALSE(m().placePending());
  EXPECT_FALSE(m().placements[48].placed);
}

TEST_F(WindowPlacementTest, ResizeReplacesStoredAndClampsMovedWindowsOnly) {
  attachSized(true,
              {{WindowId::SurvivalPrize, 100, 100, 200, 150},
               {WindowId::Shop, 100, 100, 200, 150},
               {WindowId::Quests, 50, 300, 100, 100}},
              1000, 500);
  storePosition("survivalArena", 500, 250);
  for (int id : {48, 4, 9}) open(id);
  for (int id : {48, 4, 9}) ASSERT_TRUE(opened(id)) << id;
  for (int n = 0; n < 3; ++n) frame();
  m().beginTitleDrag(win(4), 150, 120);
  m().titleDragTo(win(4), 5150, 120);  // to the right edge, 60 dp stay on screen
  EXPECT_FLOAT_EQ(rect(4).x, 940);
  frame();
  EXPECT_FLOAT_EQ(rect(4).x, 940);  // no resize: nothing pulled back

  resize(600, 300);
  frame();
  EXPECT_FLOAT_EQ(rect(48).x, 300);  // 500 thousandths of the new width
  EXPECT_FLOAT_EQ(rect(48).y, 75);
  EXPECT_FLOAT_EQ(rect(4).x, 400);  // pulled back whole
  EXPECT_FLOAT_EQ(rect(4).y, 100);
  EXPECT_FLOAT_EQ(rect(9).x, 50);  // at its layout position: not touched
  EXPECT_FLOAT_EQ(rect(9).y, 300);
  EXPECT_TRUE(m().placements[9].appliedTransform.empty());
}

TEST_F(WindowPlacementTest, ResetKeepsTheRevisionAndOutsideChangesReplace) {
  attachSized(false,
              {{WindowId::SurvivalPrize, 100, 100, 200, 150}, {WindowId::FreePvpPanel, 400, 100, 200, 150}},
              1000, 500);
  storePosition("survivalArena", 100, 100);
  storePosition("freePvp", 500, 500);
  open(48);
  open(53);
  frame();
  EXPECT_FLOAT_EQ(rect(53).x, 500);
  m().placements[53].offsetX += 30;  // moved but not stored yet
  const int changes = m().settings.changeCount();

  m().resetPlacement(win(48));
  EXPECT_EQ(m().settings.changeCount(), changes + 1);
  int x = 0, y = 0;
  EXPECT_FALSE(m().settings.current().windowPosOf("survivalArena", &x, &y));
  EXPECT_TRUE(m().settings.current().windowPosOf("freePvp", &x, &y));
  EXPECT_FALSE(m().placements[48].saved);
  EXPECT_FALSE(m().placements[48].userPlaced);
  frame();
  EXPECT_FLOAT_EQ(rect(53).x, 530);  // the reset did not re-place the others
  // A window without a stored position resets without a settings change.
  m().resetPlacement(win(48));
  EXPECT_EQ(m().settings.changeCount(), changes + 1);

  // A change from elsewhere (a server sync) re-places every open window once.
  game::Settings other = m().settings.current();
  other.allowPvp = !other.allowPvp;
  m().settings.update(other);
  frame();
  EXPECT_FLOAT_EQ(rect(53).x, 500);
}

TEST_F(WindowPlacementTest, DesktopTransientWindowsDropTheirPlacement) {
  attachSized(true, {{WindowId::SurvivalPrize, 100, 100, 200, 150}}, 1000, 500);
  storePosition("survivalArena", 300, 300);
  rec(48)->transient = true;
  open(48);
  for (int n = 0; n < 3; ++n) frame();
  EXPECT_FLOAT_EQ(rect(48).x, 100);  // never given the stored position
  EXPECT_TRUE(m().placements[48].placed);

  rec(48)->transient = false;
  frame();
  EXPECT_FLOAT_EQ(rect(48).x, 300);
  EXPECT_TRUE(m().placements[48].userPlaced);

  // Turning transient drops the offsets and the user flag at once.
  rec(48)->transient = true;
  frame();
  EXPECT_FLOAT_EQ(rect(48).x, 100);
  EXPECT_FALSE(m().placements[48].userPlaced);
  EXPECT_TRUE(m().placements[48].appliedTransform.empty());
}

TEST_F(WindowPlacementTest, WindowToolsOnlyOverFloatingWindows) {
  struct Case {
    const char* title;
    bool desktop;
    std::vector<int> open;
    bool tools;
  } cases[] = {
      {"a floating window", false, {53}, true},
      {"two floating windows", false, {53, 63}, true},
      {"the bag open too", false, {53, 0}, false},
      {"the quick-slot window open", false, {53, 61}, false},
      {"the siege window in front", false, {53, 58}, false},
      {"nothing open", false, {}, false},
      {"desktop", true, {53}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    attachSized(c.desktop,
                {{WindowId::FreePvpPanel, 100, 100, 200, 150},
                 {WindowId::SeasonalEvent, 100, 100, 200, 150},
                 {WindowId::Bag, 100, 100, 200, 150},
                 {WindowId::QuickSlot, 100, 100, 200, 150},
                 {WindowId::Siege, 100, 100, 200, 150}},
                1000, 500);
    rec(58)->selfPlacing = true;
    for (int id : c.open) open(id);
    for (int id : c.open) ASSERT_TRUE(opened(id)) << id;
    m().host.toolsWanted = !c.tools;
    frame();
    EXPECT_EQ(m().host.toolsWanted, c.tools);
  }
}

TEST_F(WindowPlacementTest, UniqueTrackerStoresFoldAndPositionWhenChanged) {
  attachSized(false, {}, 1000, 500);
  const int start = m().settings.changeCount();
  m().saveUniqueTrackerPlacement();  // automatic position, same fold state
  EXPECT_EQ(m().settings.changeCount(), start);
  m().hudView.uniqueCollapsed = !m().settings.current().uniqueCollapsed;
  m().saveUniqueTrackerPlacement();
  EXPECT_EQ(m().settings.current().uniqueCollapsed, m().hudView.uniqueCollapsed);
  m().hudView.uniqueUserPos = {120, 340};
  m().saveUniqueTrackerPlacement();
  int x = 0, y = 0;
  ASSERT_TRUE(m().settings.current().windowPosOf("uniqueTracker", &x, &y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 340);
  EXPECT_EQ(m().settings.changeCount(), start + 2);
  m().saveUniqueTrackerPlacement();  // unchanged: nothing stored
  EXPECT_EQ(m().settings.changeCount(), start + 2);
  // The UI's own saves are no outside change.
  EXPECT_EQ(m().settingsChangesSeen, m().settings.changeCount());
}

}  // namespace
}  // namespace vantrel::ui::test
