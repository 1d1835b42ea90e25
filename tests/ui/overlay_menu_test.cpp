// The Overlay's MENU, its verbs, the drag ghost, the region title, the
// hold-to-talk button and the tool bar.
#include "game/intents/messages.h"
#include "overlay_fixture.h"

namespace vantrel::ui::test {
namespace {

// The data-action values of the menu list's entries, in order.
std::vector<std::string> menuActions(rml::Element* list) {
  std::vector<std::string> out;
  std::function<void(rml::Element*)> walk = [&](rml::Element* e) {
    if (e->IsClassSet("mn-item")) out.push_back(*e->findAttribute("data-action"));
    for (int i = 0; i < e->GetNumChildren(); ++i) walk(e->GetChild(i));
  };
  walk(list);
  return out;
}

TEST(OverlayMenuTable, GroupsKeepFirstAppearanceAndTableOrder) {
  const std::vector<MenuGroup>& groups = menuGroups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_STREQ(groups[2].title, "SYSTEM");
  std::vector<std::string> system;
  for (const MenuEntry* e : groups[2].entries) system.push_back(e->verb);
  EXPECT_EQ(system, (std::vector<std::string>{"whatsnew", "graphics", "bugreport", "controls"}));
  EXPECT_STREQ(groups[3].title, "COMPANIONS");
  size_t total = 0;
  for (const MenuGroup& g : groups) total += g.entries.size();
  EXPECT_EQ(total, 29u);
}

TEST_F(OverlayTest, MenuBuildsRowsOfTwoOnceItHasAWidth) {
  {
    // Before the first layout the list has no width and nothing is built.
    Overlay fresh(&host);
    ASSERT_TRUE(fresh.ensureLoaded());
    fresh.buildMenu();
    EXPECT_EQ(fresh.document->GetElementById("menu-list")->GetNumChildren(), 0);
    context->UnloadDocument(fresh.document);
  }
  game.companions.mount = game::CompanionInfo{};
  game.companions.mount->kind = 3;
  overlay->openMenu(true);
  context->Update();
  EXPECT_EQ(overlay->menuListWidth, 360 - 32);
  rml::Element* list = byId("menu-list");
  // Heads, rows and the social row: CHARACTER 10 → 5 rows; SOCIAL 11 → 6 (the
  // last holds one); SYSTEM 4 (gathered in table order); COMPANIONS 4.
  std::vector<std::string> classes;
  for (int i = 0; i < list->GetNumChildren(); ++i) classes.push_back(list->GetChild(i)->GetClassNames());
  const std::vector<std::string> expected = {
      "mn-head",  "mn-row", "mn-row", "mn-row", "mn-row", "mn-row",            // CHARACTER
      "mn-head",  "mn-row", "mn-row", "mn-row", "mn-row", "mn-row", "mn-row",  // SOCIAL & WORLD
      "mn-head",  "mn-row", "mn-row",                                          // SYSTEM (4)
      "mn-head",  "mn-row", "mn-row",                                          // COMPANIONS
      "mn-social"};
  EXPECT_EQ(classes, expected);
  EXPECT_EQ(list->GetChild(12)->GetNumChildren(), 1);  // the odd group's last row
  // The head after a row gets its 6 dp gap from the sheet's "+" rule; the first does not.
  EXPECT_EQ(list->GetChild(6)->layout().margin[0], 6);
  EXPECT_EQ(list->GetChild(0)->layout().margin[0], 0);
  // Columns: W = trunc((328 - 6) / 2) = 161.
  rml::Element* first = list->GetChild(1)->GetChild(0);
  EXPECT_EQ(*first->findAttribute("style"), "width: 161dp; margin-right: 6dp;");
  EXPECT_EQ(*list->GetChild(1)->GetChild(1)->findAttribute("style"), "width: 161dp; margin-right: 0dp;");
  EXPECT_EQ(*first->GetChild(1)->findAttribute("style"),
            "left: 8.000dp; top: 8.000dp; width: 28.000dp; height: 28.000dp;");
  // Companions: only the mount is there; the others are dimmed and send "off".
  const std::vector<std::string> actions = menuActions(list);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "ov:menu:off"), 3);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "ov:menu:cos:3"), 1);
  rml::Element* transport = list->GetChild(18)->GetChild(1);
  EXPECT_EQ(*transport->findAttribute("data-action"), "ov:menu:off");
  EXPECT_TRUE(transport->IsClassSet("na"));
  // A safe-area change below 0.01 dp does not rebuild; a real one does.
  const std::string before = list->GetInnerRML();
  host.metrics.safeWidth = 799.995f;
  overlay->layout();
  EXPECT_EQ(overlay->menuListWidth, 360 - 32);
  host.metrics.safeWidth = 300;
  overlay->layout();
  EXPECT_NE(list->GetInnerRML(), before);
}

TEST_F(OverlayTest, MenuVerbsOpenWindowsAndCloseThePanel) {
  game.companions.mount = game::CompanionInfo{};
  overlay->layout();
  struct Case {
    const char* action;
    bool handled;
    std::vector<int> opened;
    std::vector<int> toggled;
    bool stillOpen;
    const char* notice;
  } cases[] = {
      {"ov:menu:bag", true, {0}, {}, false, nullptr},
      {"ov:menu:graphics", true, {13}, {}, false, nullptr},
      {"ov:menu:map", true, {}, {43}, false, nullptr},
      {"ov:menu:cos:3", true, {10}, {}, false, nullptr},
      {"ov:menu:cos:2", true, {}, {}, false, nullptr},  // no transport: nothing
      {"ov:menu:cos", true, {}, {}, false, "Not available in the native client yet."},
      {"ov:menu:soc5", true, {}, {}, true, nullptr},
      {"ov:menu:soc", true, {}, {}, true, nullptr},  // an empty address opens nothing
      {"ov:menu:fly", true, {}, {}, false, "Not available in the native client yet."},
      {"ov:menu:off", true, {}, {}, false, nullptr},
      {"ov:menu:bag:x", false, {}, {}, true, nullptr},
  };
  std::vector<std::string> urls;
  hooks.openUrl = [&](const std::string& url) { urls.push_back(url); };
  for (const Case& c : cases) {
    opened.clear();
    toggled.clear();
    overlay->openMenu(true);
    const size_t notices = overlay->bands[1].shown.size() + overlay->bands[1].pending.size();
    EXPECT_EQ(overlay->action(c.action, nullptr), c.handled) << c.action;
    EXPECT_EQ(opened, c.opened) << c.action;
    EXPECT_EQ(toggled, c.toggled) << c.action;
    EXPECT_EQ(overlay->menuOpen, c.stillOpen) << c.action;
    EXPECT_EQ(hidden("menu"), !c.stillOpen) << c.action;
    const NoticeBand& band = overlay->bands[1];
    if (c.notice) {
      ASSERT_FALSE(band.shown.empty());
      EXPECT_EQ(band.shown.back().text, c.notice) << c.action;
    } else {
      EXPECT_EQ(band.shown.size() + band.pending.size(), notices) << c.action;
    }
  }
  EXPECT_TRUE(urls.empty());
  EXPECT_EQ(host.selectedCompanionKind, 3);
  EXPECT_EQ(host.optionsPage, 0);
  EXPECT_EQ(raised.back(), int(WindowId::Overlay));
}

TEST_F(OverlayTest, DailyLoginStatusIsAskedOnceAndMarksTheEntry) {
  game::FlowModels flows;
  host.flows = &flows;
  overlay->layout();
  overlay->openMenu(true);
  overlay->openMenu(true);
  overlay->applyTexts();
  ASSERT_EQ(flows.outgoingIntents.size(), 1u);
  EXPECT_EQ(flows.outgoingIntents[0].code, 0x00F1);
  EXPECT_EQ(flows.outgoingIntents[0].json, "{\"action\":\"status\"}");
  EXPECT_FALSE(overlay->dailyLoginReady());
  // The status arrives: ready from level 30 unless claimed today.
  flows.dailyLogin.received = true;
  hud.level = 29;
  EXPECT_FALSE(overlay->dailyLoginReady());
  hud.level = 30;
  EXPECT_TRUE(overlay->dailyLoginReady());
  hud.statPointsAvailable = true;
  overlay->openMenu(true);
  const std::string list = byId("menu-list")->GetInnerRML();
  EXPECT_NE(list.find("data-action=\"ov:menu:dailylogin\""), std::string::npos);
  // Two marks: the daily login and the stat points of the character entry.
  size_t marks = 0;
  for (size_t at = list.find("mn-new"); at != std::string::npos; at = list.find("mn-new", at + 1)) ++marks;
  EXPECT_EQ(marks, 2u);
  flows.dailyLogin.claimedToday = true;
  EXPECT_FALSE(overlay->dailyLoginReady());
  EXPECT_EQ(flows.outgoingIntents.size(), 1u);
}

TEST_F(OverlayTest, ActionVerbsNeedTheirPartCounts) {
  game.pendingPlacement.slot = 14;
  struct Case {
    const char* action;
    bool handled;
    const char* command;
  } cases[] = {
      {"ov", false, nullptr},          {"xx:wt:fit", false, nullptr},  {"ov:wt", false, nullptr},
      {"ov:wt:a:b", false, nullptr},   {"ov:wt:fit", true, "fit"},     {"ov:wt:minus", true, "minus"},
      {"ov:vptt", true, nullptr},      {"ov:nothing", false, nullptr}, {"ov:cl", false, nullptr},
      {"ov:siegepick", true, nullptr},
  };
  for (const Case& c : cases) {
    commands.clear();
    EXPECT_EQ(overlay->action(c.action, nullptr), c.handled) << c.action;
    EXPECT_EQ(commands, c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{})
        << c.action;
  }
  EXPECT_EQ(game.pendingPlacement.slot, -1);  // "ov:siegepick" without a third part cleared it
  // The tool bar follows the host's flag.
  host.toolsWanted = true;
  frameAt(10);
  EXPECT_FALSE(hidden("wtools"));
  host.toolsWanted = false;
  frameAt(20);
  EXPECT_TRUE(hidden("wtools"));
}

TEST_F(OverlayTest, HoldToTalkButtonStates) {
  game::VoiceSession& voice = game.partyVoice;
  voice.joined = voice.microphoneOn = voice.pushToTalk = true;
  struct Case {
    bool desktop;
    bool partyOpen;
    bool held;
    int state;
    const char* border;
    const char* bar;
  } cases[] = {
      {false, false, false, 1, "#8b6d3a", "#ffffff"}, {false, false, true, 2, "#5dff6a", "#5dff6a"},
      {false, false, false, 1, "#8b6d3a", "#ffffff"}, {false, true, false, 0, "#8b6d3a", "#ffffff"},
      {true, false, true, 0, "#8b6d3a", "#ffffff"},
  };
  for (const Case& c : cases) {
    host.metrics.desktop = c.desktop;
    openIds = c.partyOpen ? std::vector<int>{int(WindowId::Party)} : std::vector<int>{};
    voice.pushToTalkHeld = c.held;
    frameAt(host.nowMs + 16);
    EXPECT_EQ(overlay->talkButtonState, c.state);
    EXPECT_EQ(hidden("vptt"), c.state == 0);
    EXPECT_NE(overlay->cache.propertiesOf(byId("vptt")).find(std::string("border-color=") + c.border),
              std::string::npos);
    EXPECT_NE(overlay->cache.propertiesOf(byId("vptt-c")).find(std::string("background-color=") + c.bar),
              std::string::npos);
  }
  EXPECT_EQ(byId("vptt-t")->GetInnerRML(), "Hold to talk");
  // Without push-to-talk the button is not wanted.
  host.metrics.desktop = false;
  openIds.clear();
  voice.pushToTalk = false;
  frameAt(host.nowMs + 16);
  EXPECT_EQ(overlay->talkButtonState, 0);
}

TEST_F(OverlayTest, GhostPlacementLabelAndFlyIn) {
  host.metrics.scale = 2;
  host.metrics.width = 400;  // 800 px
  // The label never shows without a ghost.
  overlay->setGhostLabel("ok", 1);
  EXPECT_TRUE(hidden("ghostlabel"));
  // 60 px from the top at 2x: beside the finger, to its right, at least 8 px down.
  overlay->beginGhost(-1, 100, 60, false);
  rml::Element* ghost = byId("ghost");
  EXPECT_FALSE(hidden("ghost"));
  EXPECT_EQ(ghost->GetLocalProperty("left")->number, 156);
  EXPECT_EQ(ghost->GetLocalProperty("top")->number, 8);
  // Near the right edge it goes to the left of the finger.
  overlay->moveGhost(700, 60);
  EXPECT_EQ(ghost->GetLocalProperty("left")->number, 700 - 168);
  // Away from the top it sits above the finger.
  overlay->moveGhost(300, 400);
  EXPECT_EQ(ghost->GetLocalProperty("top")->number, 400 - 176);
  overlay->setGhostLabel("ok", 1);
  rml::Element* label = byId("ghostlabel");
  EXPECT_FALSE(label->IsClassSet("hidden"));
  EXPECT_TRUE(label->IsClassSet("ok"));
  EXPECT_EQ(label->GetLocalProperty("left")->number, 300 - 56 + 56);
  overlay->setGhostLabel("", 2);
  EXPECT_TRUE(label->IsClassSet("hidden"));
  overlay->setGhostLabel("maybe", 3);
  EXPECT_FALSE(label->IsClassSet("ok") || label->IsClassSet("no") || label->IsClassSet("hidden"));

  frameAt(1000);
  overlay->flyGhostTo(10, 20, 40, 40);
  EXPECT_TRUE(hidden("ghostlabel"));
  frameAt(1110);
  overlay->hideGhost();  // ignored during the fly-in
  EXPECT_FALSE(hidden("ghost"));
  EXPECT_TRUE(overlay->ghostActive);
  EXPECT_NEAR(overlay->ghostAnim, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(ghost->GetLocalProperty("opacity")->number, 0.55f);
  frameAt(1220);
  EXPECT_TRUE(hidden("ghost"));
  EXPECT_FALSE(overlay->ghostActive);
  EXPECT_EQ(overlay->ghostAnim, -1);
  EXPECT_EQ(ghost->GetLocalProperty("width")->number, 56);
  // The desktop never flies.
  host.metrics.desktop = true;
  overlay->beginGhost(-1, 100, 100, false);
  overlay->flyGhostTo(0, 0, 10, 10);
  EXPECT_EQ(overlay->ghostAnim, -1);
}

TEST_F(OverlayTest, RegionViewFadesInStaysAndFadesOut) {
  frameAt(1000);
  overlay->showRegionView("Town", "A quiet place", "Lv 1-10");
  EXPECT_FALSE(hidden("regionview"));
  EXPECT_EQ(byId("rv-name")->GetInnerRML(), "Town");
  struct Case {
    double at;
    const char* alpha;
    bool shown;
  } cases[] = {
      {250, "0.500000", true}, {2000, "1.000000", true}, {3250, "0.500000", true}, {3500, nullptr, false}};
  rml::Element* view = byId("regionview");
  for (const Case& c : cases) {
    frameAt(1000 + c.at);
    EXPECT_EQ(!hidden("regionview"), c.shown) << c.at;
    if (!c.alpha) continue;
    EXPECT_EQ(*byId("rv-bg")->findAttribute("alpha"), c.alpha) << c.at;
    EXPECT_EQ(view->GetLocalProperty("opacity")->number, std::stof(c.alpha)) << c.at;
  }
  EXPECT_EQ(overlay->regionShownAt, -1);
  // Touch layout: scaled to the safe width, never above the HUD scale.
  host.metrics.safeWidth = 388;
  host.hudScale = 0.8f;
  overlay->showRegionView("A", "", "");
  frameAt(host.nowMs + 100);
  EXPECT_EQ(overlay->regionScale, 0.5f);
  host.metrics.safeWidth = 2000;
  overlay->showRegionView("A", "", "");
  frameAt(host.nowMs + 100);
  EXPECT_EQ(overlay->regionScale, 0.8f);
}

}  // namespace
}  // namespace vantrel::ui::test
