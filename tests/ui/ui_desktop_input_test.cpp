// The desktop layout's keys, HUD verbs, host slots and pointer entries on a
// started UI with test windows, the kit's input router and its least desktop
// HUD: the key order (menus, confirmation, placement, skill dialog, Escape
// chain, key bindings to the hotkey map), the hotkey table, the HUD's own
// verbs, tooltips and click verbs, and the menus a press closes.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/settings/key_bindings.h"
#include "pc/desktop_windows.h"
#include "pc/input_router.h"
#include "pc/pc_hud.h"
#include "rml/context.h"
#include "ui/src/integration/world_map_state.h"
#include "ui/src/system/desktop_kit.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

// The standard kit with a hotkey map that records what reaches it and binds
// "KeyI" to the bag through the shortcut host.
class RecordingKit : public DesktopKit {
 public:
  bool isMainPopupWindow(WindowId id) const override { return pc::desktopKit().isMainPopupWindow(id); }
  std::string pcWindowName(WindowId id) const override { return pc::desktopKit().pcWindowName(id); }
  bool pcDefaultWindowPosition(WindowId id, float w, float h, float* x, float* y) const override {
    return pc::desktopKit().pcDefaultWindowPosition(id, w, h, x, y);
  }
  bool pcHotkeyAction(pc::ShortcutHost& host, const std::string& code, bool down, bool, uint8_t,
                      const char context[3]) const override {
    codes.push_back(code);
    lastContext = {context[0], context[1], context[2]};
    if (code == "KeyI" && down) {
      host.toggle(WindowId::Bag);
      return true;
    }
    return false;
  }
  mutable std::vector<std::string> codes;
  mutable std::array<char, 3> lastContext{};
};

constexpr char kWorld[3] = {1, 0, 0};

// A test window whose key slot captures "KeyZ" (the options window's capture).
class KeyTestWindow : public PressTestWindow {
 public:
  using PressTestWindow::PressTestWindow;
  bool handleKey(const std::string& key, bool) override { return key == "KeyZ"; }
};

class DesktopInputTest : public PressEngineTest {
 protected:
  void SetUp() override {
    PressEngineTest::SetUp();
    setDesktopKit(&kit);
  }
  void TearDown() override {
    setDesktopKit(nullptr);
    PressEngineTest::TearDown();
  }
  void startDesktop(std::vector<WindowId> ids) {
    data.write(
        "ui/hud/hud.rml",
        "<rml><head><style>body { width: 100%; height: 100%; pointer-events: none; } div { position: "
        "absolute; pointer-events: auto; }</style></head><body>"
        "<div id='btn' data-action='pc-unknown' data-tip='plain' data-pctip='text:hud' "
        "style='left: 0; top: 0; width: 40px; height: 40px'/>"
        "<div id='pctext' data-pctip='text:a<b' style='left: 50px; top: 0; width: 40px; height: 40px'/>"
        "<div id='gear' data-drag='gear:13' style='left: 100px; top: 0; width: 40px; height: 40px'/>"
        "<div id='skill' data-action='skill:FIRE' style='left: 150px; top: 0; width: 40px; height: 40px'>"
        "<div id='skilli' style='width: 10px; height: 10px'/></div>"
        "<div id='pvp' style='left: 0; top: 100px; width: 100px; height: 100px'>"
        "<div id='pvpi' style='left: 10px; top: 10px; width: 20px; height: 20px'/></div>"
        "<div id='gmm' style='left: 200px; top: 100px; width: 100px; height: 100px'/>"
        "</body></rml>");
    data.write("ui/windows/kwin.rml",
               "<rml><head><style>body { position: absolute; left: 400px; top: 200px; width: 300px; height: "
               "200px; } div { position: absolute; }</style></head><body>"
               "<div id='pane' data-pctip='own' style='left: 0; top: 50px; width: 300px; height: 150px'/>"
               "</body></rml>");
    startScreens();
    std::vector<std::unique_ptr<Window>> windows;
    for (WindowId id : ids) {
      auto w = std::make_unique<KeyTestWindow>(&ui.impl().host, id, "windows/kwin.rml");
      byId[id] = w.get();
      windows.push_back(std::move(w));
    }
    UiSystem::Impl& m = ui.impl();
    m.pcLayout = true;
    m.scale = 1;
    attach(std::move(windows), {});
    auto hud = std::make_unique<pc::PcHudBasic>();
    pcHud = hud.get();
    m.pcHud = std::move(hud);
    m.pcInputRouter = std::make_unique<pc::InputRouter>(m);
    m.pcInputRouter->attach(m.context);
    m.hudDocument->Show(rml::FocusFlag::None);
    m.context->Update();
    UiHooks hooks;
    hooks.hudButton = [this](std::string_view verb) { hudButtons.emplace_back(verb); };
    hooks.gmLevel = [this] { return gmLevel; };
    hooks.selectTarget = [this](uint32_t id) { selected.push_back(id); };
    hooks.pcCommand = [this](const std::string& c) {
      commands.push_back(c);
      return true;
    };
    ui.setHooks(std::move(hooks));
  }
  PressTestWindow* win(WindowId id) { return byId.at(id); }
  bool open(WindowId id) { return byId.at(id)->isOpen(); }
  bool press(const std::string& code, bool repeat = false, uint8_t mods = 0, const char* context = kWorld) {
    return ui.key(code, true, repeat, mods, context);
  }
  void queueConfirm(uint8_t kind) {
    ConfirmRequest request;
    request.text = "Sure?";
    request.kind = kind;
    ui.impl().host.confirmQueue.push_back(std::move(request));
  }
  rml::Element* hudEl(const char* id) { return ui.impl().hudDocument->GetElementById(id); }

  RecordingKit kit;
  std::map<WindowId, PressTestWindow*> byId;
  pc::PcHudBasic* pcHud = nullptr;
  std::vector<std::string> hudButtons, commands;
  std::vector<uint32_t> selected;
  int gmLevel = 0;
};

TEST_F(DesktopInputTest, EscapeClosesOneThingPerPressAndOpensTheSystemWindowLast) {
  startDesktop({WindowId::Chat, WindowId::Bag, WindowId::System});
  UiSystem::Impl& m = ui.impl();
  m.openWindow(WindowId::Chat);
  m.openWindow(WindowId::Bag);
  ui.showMenu(true);
  EXPECT_TRUE(press("Escape"));
  EXPECT_FALSE(open(WindowId::Chat));
  EXPECT_TRUE(ui.overlayMenuOpen());
  EXPECT_TRUE(press("Escape", true));  // a held Escape is swallowed
  EXPECT_TRUE(ui.overlayMenuOpen());
  EXPECT_TRUE(press("Escape"));
  EXPECT_FALSE(ui.overlayMenuOpen());
  EXPECT_TRUE(open(WindowId::Bag));
  EXPECT_TRUE(press("Escape"));
  EXPECT_FALSE(open(WindowId::Bag));
  EXPECT_TRUE(press("Escape"));
  EXPECT_TRUE(open(WindowId::System));
  EXPECT_TRUE(press("Escape"));
  EXPECT_FALSE(open(WindowId::System));
  // The hide mode is left first.
  m.uiHidden = true;
  EXPECT_TRUE(press("Escape"));
  EXPECT_EQ(m.hideRequest, -1);
  // Without context byte 0 the chain does not run: the key goes on to the map.
  m.uiHidden = false;
  const char noChain[3] = {0, 1, 1};
  kit.codes.clear();
  EXPECT_FALSE(press("Escape", false, 0, noChain));
  EXPECT_FALSE(open(WindowId::System));
  ASSERT_EQ(kit.codes, std::vector<std::string>{"Escape"});
  EXPECT_EQ(kit.lastContext, (std::array<char, 3>{0, 1, 1}));
}

TEST_F(DesktopInputTest, MenusPlacementAndTheConfirmationComeBeforeTheChain) {
  startDesktop({WindowId::Confirm, WindowId::Bag, WindowId::SkillDialog});
  UiSystem::Impl& m = ui.impl();
  pcHud->pvpMenuOpen = true;
  pcHud->gmMenuTarget = 7;
  pcHud->gmMenuName = "Kim";
  EXPECT_TRUE(press("Escape", true));  // a repeat keeps the menu
  EXPECT_EQ(pcHud->gmMenuTarget, 7u);
  EXPECT_TRUE(press("Escape"));
  EXPECT_EQ(pcHud->gmMenuTarget, 0u);
  EXPECT_TRUE(pcHud->pvpMenuOpen);
  EXPECT_TRUE(press("Escape"));
  EXPECT_FALSE(pcHud->pvpMenuOpen);

  gameState.pendingPlacement.slot = 4;
  gameState.pendingPlacement.itemCode = "FORT_TOWER";
  EXPECT_TRUE(press("Escape"));
  EXPECT_EQ(gameState.pendingPlacement.slot, -1);
  EXPECT_TRUE(gameState.pendingPlacement.itemCode.empty());
  EXPECT_FALSE(m.findWindow(WindowId::System));  // nothing else happened

  struct Case {
    uint8_t kind;
    const char* code;
    const char* answer;
  };
  const Case cases[] = {{0, "Enter", "cf:yes:0"}, {0, "NumpadEnter", "cf:yes:0"}, {3, "Enter", "cf:ok:0"},
                        {1, "Enter", "cf:ok:0"},  {0, "Escape", "cf:no:0"},       {2, "Escape", "cf:no:0"}};
  for (const Case& c : cases) {
    m.host.confirmQueue.clear();
    queueConfirm(c.kind);
    m.openWindow(WindowId::Confirm);
    win(WindowId::Confirm)->actions.clear();
    EXPECT_TRUE(press(c.code)) << c.code;
    EXPECT_EQ(win(WindowId::Confirm)->actions, std::vector<std::string>{c.answer}) << int(c.kind) << c.code;
    EXPECT_TRUE(press(c.code, true));  // taken, not answered again
    EXPECT_EQ(win(WindowId::Confirm)->actions.size(), 1u);
  }

  // The skill dialog answers Enter and Escape while it asks to raise something.
  m.host.confirmQueue.clear();
  m.closeWindow(WindowId::Confirm);
  win(WindowId::SkillDialog)->show();
  m.host.skillDialogRequestKind = 0;
  EXPECT_FALSE(press("Enter"));
  m.host.skillDialogRequestKind = 4;
  EXPECT_TRUE(press("Enter"));
  EXPECT_TRUE(press("Escape"));
  EXPECT_TRUE(press("Enter", true));
  EXPECT_EQ(win(WindowId::SkillDialog)->actions, (std::vector<std::string>{"pcsd:confirm", "close"}));
}

TEST_F(DesktopInputTest, NamedKeysAnswerMessageBoxesButNotTextBoxes) {
  startDesktop({WindowId::Confirm, WindowId::SkillDialog});
  UiSystem::Impl& m = ui.impl();
  std::vector<std::string> lines;
  static std::vector<std::string>* sink = nullptr;
  sink = &lines;
  setUiLogSink([](const char* line) { sink->push_back(line); });
  EXPECT_FALSE(ui.namedKey("Enter"));  // nothing asks
  queueConfirm(3);
  m.openWindow(WindowId::Confirm);
  EXPECT_FALSE(ui.namedKey("Enter"));  // the quantity box keeps its field's Enter
  EXPECT_TRUE(win(WindowId::Confirm)->actions.empty());
  m.host.confirmQueue.clear();
  queueConfirm(0);
  EXPECT_FALSE(ui.namedKey("Space"));
  EXPECT_TRUE(ui.namedKey("Enter"));
  EXPECT_EQ(win(WindowId::Confirm)->actions, std::vector<std::string>{"cf:yes:0"});
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "message box: Enter answers it (the text field keeps its text)"),
      lines.end());
  setUiLogSink(nullptr);
  m.pcLayout = false;
  EXPECT_FALSE(ui.namedKey("Enter"));
}

TEST_F(DesktopInputTest, KeysGoThroughTheBindingsToTheHotkeyMap) {
  startDesktop({WindowId::Bag, WindowId::Options});
  UiSystem::Impl& m = ui.impl();
  // Move the bag's action to "KeyK": "KeyK" arrives as the bag's default
  // "KeyI", and "KeyI" itself no longer reaches the map.
  const game::KeyAction* bag = nullptr;
  for (const game::KeyAction& a : game::defaultKeyBindings())
    if (std::string(a.defaultKey) == "KeyI") bag = &a;
  ASSERT_NE(bag, nullptr);
  const game::KeyBindingChange change = game::setKeyBinding("", bag->actionId, "KeyK");
  ASSERT_TRUE(change.ok);
  game::Settings copy = m.settings.current();
  copy.keyBindings = change.text;
  m.settings.update(copy);
  EXPECT_TRUE(press("KeyK"));
  EXPECT_TRUE(open(WindowId::Bag));
  EXPECT_EQ(kit.codes, std::vector<std::string>{"KeyI"});
  kit.codes.clear();
  EXPECT_FALSE(press("KeyI"));
  EXPECT_TRUE(kit.codes.empty());
  // Releases reach the map too.
  EXPECT_FALSE(ui.key("KeyK", false, false, 0, kWorld));
  EXPECT_EQ(kit.codes, std::vector<std::string>{"KeyI"});

  // The options window's key capture comes before the map.
  kit.codes.clear();
  m.openWindow(WindowId::Options);
  EXPECT_TRUE(press("KeyZ"));
  EXPECT_TRUE(kit.codes.empty());
  m.closeWindow(WindowId::Options);
  EXPECT_FALSE(press("KeyZ"));
  EXPECT_EQ(kit.codes, std::vector<std::string>{"KeyZ"});
  // Counting: presses that are not repeats.
  const int before = ui.inputCount();
  press("KeyQ");
  press("KeyQ", true);
  ui.key("KeyQ", false, false, 0, kWorld);
  EXPECT_EQ(ui.inputCount(), before + 1);
  // Without the router nothing is taken.
  m.pcInputRouter.reset();
  EXPECT_FALSE(press("KeyK"));
}

TEST_F(DesktopInputTest, HotkeysToggleWindowsUnlessASystemWindowIsOpen) {
  startDesktop({WindowId::Bag, WindowId::Options, WindowId::Help, WindowId::Community, WindowId::Guild,
                WindowId::Mall});
  EXPECT_TRUE(ui.hotkey("KeyI"));
  EXPECT_TRUE(open(WindowId::Bag));
  EXPECT_TRUE(ui.hotkey("KeyI"));
  EXPECT_FALSE(open(WindowId::Bag));
  EXPECT_TRUE(ui.hotkey("F10"));
  EXPECT_TRUE(open(WindowId::Mall));
  EXPECT_FALSE(ui.hotkey("KeyZ"));
  EXPECT_TRUE(ui.hotkey("KeyW"));  // taken without an Overlay

  win(WindowId::Options)->show();
  EXPECT_TRUE(ui.hotkey("KeyI"));  // swallowed
  EXPECT_FALSE(open(WindowId::Bag));
  EXPECT_TRUE(ui.hotkey("KeyH"));
  EXPECT_TRUE(open(WindowId::Help));
  win(WindowId::Options)->hide();

  // The social toggle closes what is open and opens nothing then.
  win(WindowId::Help)->hide();
  win(WindowId::Guild)->show();
  win(WindowId::Community)->show();
  EXPECT_TRUE(ui.hotkey("KeyU"));
  EXPECT_FALSE(open(WindowId::Guild));
  EXPECT_FALSE(open(WindowId::Community));
  // With nothing open it opens the section's window (the desktop folds the
  // guild into the community window).
  ui.impl().host.communityTab = 3;
  EXPECT_TRUE(ui.hotkey("KeyU"));
  EXPECT_TRUE(open(WindowId::Community));

  UiSystem detached;
  EXPECT_FALSE(detached.hotkey("KeyI"));
}

TEST_F(DesktopInputTest, HudVerbs) {
  startDesktop(
      {WindowId::Bag, WindowId::Character, WindowId::Quests, WindowId::Companion, WindowId::GmConsole});
  UiSystem::Impl& m = ui.impl();
  gameState.skills.slots.assign(51, {});
  gameState.skills.slots[4].group = "SKILL_FIRE";

  // Quick slots: an empty slot is used, an occupied one picked, unless a drag runs.
  EXPECT_TRUE(m.hudVerb("pq:pick:3"));
  EXPECT_EQ(hudButtons, std::vector<std::string>{"quick:3"});
  EXPECT_EQ(m.pickedQuickSlot, -1);
  EXPECT_TRUE(m.hudVerb("pq:pick:4"));
  EXPECT_EQ(m.pickedQuickSlot, 4);
  gameState.skills.slots[5].item = "ITEM_POTION";
  EXPECT_TRUE(m.hudVerb("pq:pick:5"));  // slot 4 is still being dragged
  EXPECT_EQ(m.pickedQuickSlot, 4);
  m.pickedQuickSlot = -1;
  EXPECT_TRUE(m.hudVerb("pq:pick:99999999999"));  // saturates, out of range: used
  EXPECT_EQ(hudButtons.back(), "quick:99999999999");

  struct Row {
    const char* verb;
    const char* hud;  // what reaches the HUD hook, empty for nothing
  };
  const Row rows[] = {{"pq:use:7", "quick:7"},
                      {"pc-pagewheel:down", "page+"},
                      {"pc-pagewheel:up", "page-"},
                      {"pc-page+", "page+"},
                      {"pc-page-", "page-"}};
  for (const Row& r : rows) {
    hudButtons.clear();
    EXPECT_TRUE(m.hudVerb(r.verb)) << r.verb;
    EXPECT_EQ(hudButtons, std::vector<std::string>{r.hud}) << r.verb;
  }

  // The menu button closes the main popup's pages, else opens the bag.
  win(WindowId::Bag)->hide();
  m.openWindow(WindowId::Character);
  m.openWindow(WindowId::Quests);
  EXPECT_TRUE(m.hudVerb("pc-menu"));
  EXPECT_FALSE(open(WindowId::Character));
  EXPECT_FALSE(open(WindowId::Quests));
  EXPECT_FALSE(open(WindowId::Bag));
  EXPECT_TRUE(m.hudVerb("pc-menu"));
  EXPECT_TRUE(open(WindowId::Bag));

  // PvP: the team is sent only when it changes or a change is pending.
  pcHud->pvpMenuOpen = true;
  gameState.freePvp.currentTeam = 2;
  const size_t sent = gameState.pending.size();
  EXPECT_TRUE(m.hudVerb("pc-pvp:team:2"));
  EXPECT_EQ(gameState.pending.size(), sent);
  EXPECT_TRUE(pcHud->pvpMenuOpen);
  EXPECT_TRUE(m.hudVerb("pc-pvp:team:3"));
  EXPECT_EQ(gameState.pending.size(), sent + 1);
  EXPECT_FALSE(pcHud->pvpMenuOpen);
  EXPECT_TRUE(m.hudVerb("pc-pvp"));
  EXPECT_TRUE(pcHud->pvpMenuOpen);

  // GM tools need a GM.
  pcHud->gmMenuTarget = 5;
  pcHud->gmMenuName = "Kim";
  EXPECT_TRUE(m.hudVerb("pc-gmm:ban"));
  EXPECT_EQ(m.gmRequestSerial, 0);
  EXPECT_EQ(pcHud->gmMenuTarget, 0u);
  gmLevel = 1;
  pcHud->gmMenuTarget = 5;
  pcHud->gmMenuName = "Kim";
  EXPECT_TRUE(m.hudVerb("pc-gmm:prison"));
  EXPECT_EQ(m.gmRequestSerial, 1);
  EXPECT_EQ(m.gmTarget, "Kim");
  EXPECT_EQ(m.gmAction, "prison");
  EXPECT_TRUE(open(WindowId::GmConsole));

  // Companions: "win" for the mount twice opens and closes; the pet right
  // after the mount switches the window and keeps it open.
  game::CompanionInfo mount;
  mount.kind = 3;
  mount.cosId = 77;
  mount.active = true;
  gameState.companions.mount = mount;
  game::CompanionInfo pet;
  pet.kind = 0;
  pet.cosId = 55;
  pet.active = true;
  gameState.companions.pickupPet = pet;
  EXPECT_TRUE(m.hudVerb("pc-cos:win:3"));
  EXPECT_TRUE(open(WindowId::Companion));
  EXPECT_TRUE(m.hudVerb("pc-cos:win:3"));
  EXPECT_FALSE(open(WindowId::Companion));
  EXPECT_TRUE(m.hudVerb("pc-cos:win:3"));
  EXPECT_TRUE(m.hudVerb("pc-cos:win:0"));
  EXPECT_TRUE(open(WindowId::Companion));
  EXPECT_EQ(m.host.selectedCompanionKind, 0);
  EXPECT_EQ(m.host.companionTab, 1);
  selected.clear();
  EXPECT_TRUE(m.hudVerb("pc-cos:sel"));  // no kind: nothing
  EXPECT_TRUE(m.hudVerb("pc-cos:sel:9"));
  EXPECT_TRUE(selected.empty());
  EXPECT_TRUE(m.hudVerb("pc-cos:sel:3"));
  EXPECT_EQ(selected, std::vector<uint32_t>{77});
  EXPECT_TRUE(m.hudVerb("pc-cos:cmdtoggle"));
  EXPECT_TRUE(pcHud->companionBarOpen);

  // Panels, tracker, minimap and settings.
  EXPECT_TRUE(m.hudVerb("pc-qinfo"));
  EXPECT_TRUE(pcHud->questInfoOpen);
  EXPECT_TRUE(m.hudVerb("pc-cinfo"));
  EXPECT_TRUE(pcHud->characterInfoOpen);
  EXPECT_TRUE(m.hudVerb("pc-ut:close"));
  EXPECT_TRUE(pcHud->uniqueTrackerClosed);
  const bool collapsed = m.settings.current().uniqueCollapsed;
  EXPECT_TRUE(m.hudVerb("pc-ut:min"));
  EXPECT_NE(m.settings.current().uniqueCollapsed, collapsed);
  for (int i = 0; i < 4; ++i) m.hudVerb("mm-zoom-in");
  EXPECT_EQ(pcHud->minimapRange(), 512);
  for (int i = 0; i < 6; ++i) m.hudVerb("mm-zoom-out");
  EXPECT_EQ(pcHud->minimapRange(), 32);
  m.hud.playerName = "Ann";
  const bool protectedBefore = m.settings.current().pkProtectionOn("Ann");
  EXPECT_TRUE(m.hudVerb("pc-pvp:pk"));
  EXPECT_NE(m.settings.current().pkProtectionOn("Ann"), protectedBefore);
  EXPECT_TRUE(m.hudVerb("pc-qp:12"));
  EXPECT_EQ(selected.back(), 12u);

  // Buff cancelling past the end of the list opens nothing.
  hudButtons.clear();
  EXPECT_TRUE(m.hudVerb("pc-buffcancel:3"));
  EXPECT_TRUE(m.host.confirmQueue.empty());
  EXPECT_FALSE(m.hudVerb("pc-nothing"));
  EXPECT_FALSE(m.hudVerb(""));
  EXPECT_TRUE(hudButtons.empty());
}

TEST_F(DesktopInputTest, HostTooltipsAndClickVerbs) {
  startDesktop({WindowId::Bag});
  UiSystem::Impl& m = ui.impl();
  EXPECT_EQ(m.tooltipRml(nullptr), "");
  EXPECT_EQ(m.tooltipRml(hudEl("btn")), "plain");  // data-tip over data-pctip
  EXPECT_EQ(m.tooltipRml(hudEl("pctext")), "");    // HUD elements ask the desktop HUD (none)
  rml::Element* pane = win(WindowId::Bag)->document->GetElementById("pane");
  pane->SetAttribute("data-pctip", "text:a<b");
  EXPECT_EQ(m.tooltipRml(pane), "<div class=\"w-tipb\">a&lt;b</div>");
  pane->SetAttribute("data-pctip", "own");
  EXPECT_EQ(m.tooltipRml(pane), "");           // the window's own slot: nothing by default
  EXPECT_EQ(m.tooltipRml(hudEl("gear")), "");  // equipment slot 13 does not exist

  EXPECT_EQ(m.hudSkillKey(hudEl("skilli")), "hud:FIRE");
  EXPECT_EQ(m.hudSkillKey(pane), "");

  EXPECT_FALSE(m.action(nullptr, "x"));
  EXPECT_TRUE(m.action(hudEl("btn"), "pc-unknown"));
  EXPECT_EQ(hudButtons, std::vector<std::string>{"pc-unknown"});
  EXPECT_TRUE(m.action(pane, "close"));
  EXPECT_EQ(win(WindowId::Bag)->actions, std::vector<std::string>{"close"});
  rml::Document* orphan =
      m.context->LoadDocumentFromMemory("<rml><body><div id='x'/></body></rml>", "orphan");
  EXPECT_FALSE(m.action(orphan->GetElementById("x"), "close"));
}

TEST_F(DesktopInputTest, PressesCloseTheHudMenusAndEndTheMapPan) {
  startDesktop({WindowId::Bag});
  UiSystem::Impl& m = ui.impl();
  m.context->Update();
  // The desktop HUD's menus and a drag source, in a document of their own.
  rml::Document* menus = m.context->LoadDocumentFromMemory(
      "<rml><head><style>div { position: absolute; }</style></head>"
      "<body style='position: absolute; left: 0; top: 300px; width: 400px; height: 200px'>"
      "<div id='pvp' style='left: 0; top: 0; width: 100px; height: 100px'>"
      "<div id='pvpi' style='left: 10px; top: 10px; width: 20px; height: 20px'/></div>"
      "<div id='gmm' style='left: 200px; top: 0; width: 100px; height: 100px'/>"
      "<div id='dd' data-drag='bag:1' style='left: 300px; top: 0; width: 50px; height: 50px'/></body></rml>",
      "menus");
  menus->Show(rml::FocusFlag::None);
  m.context->Update();
  pcHud->pvpMenuOpen = true;
  EXPECT_TRUE(ui.pointerButton(0, 20, 320, 0, 0, false));  // inside "pvp"
  ui.pointerButton(0, 20, 320, 1, 0, false);
  EXPECT_TRUE(pcHud->pvpMenuOpen);
  ui.pointerButton(0, 900, 600, 0, 0, false);
  EXPECT_FALSE(pcHud->pvpMenuOpen);
  pcHud->gmMenuTarget = 3;
  pcHud->gmMenuName = "Kim";
  ui.pointerButton(1, 220, 320, 0, 0, false);
  EXPECT_EQ(pcHud->gmMenuTarget, 3u);
  ui.pointerButton(1, 220, 320, 1, 0, false);
  ui.pointerButton(1, 900, 600, 0, 0, false);
  EXPECT_EQ(pcHud->gmMenuTarget, 0u);
  EXPECT_TRUE(pcHud->gmMenuName.empty());

  // A running map pan ends with the left release even when the router
  // ignores the release (no press of its own).
  worldMapState().pointer.pressed = true;
  EXPECT_FALSE(ui.pointerButton(0, 900, 600, 1, 0, false));
  EXPECT_FALSE(worldMapState().pointer.pressed);
  // A move with the button up ends it as well.
  worldMapState().pointer.pressed = true;
  ui.pointerMove(10, 10, 0, 0);
  EXPECT_FALSE(worldMapState().pointer.pressed);

  EXPECT_TRUE(ui.isOverUi(20, 320));
  EXPECT_FALSE(ui.isOverUi(900, 600));
  EXPECT_TRUE(ui.dragTargetAt(310, 310));
  EXPECT_FALSE(ui.dragTargetAt(20, 320));
  ui.setPressedSlot(10, true);
  EXPECT_EQ(pcHud->pressedQuickSlot, 10);
  ui.setPressedSlot(10, false);
  EXPECT_EQ(pcHud->pressedQuickSlot, -1);
}

TEST_F(DesktopInputTest, ShortcutHostMembers) {
  startDesktop({WindowId::Chat, WindowId::Companion});
  UiSystem::Impl& m = ui.impl();
  pc::ShortcutHost s = m.shortcutHost();
  EXPECT_TRUE(s.command("slot:3"));
  EXPECT_EQ(pcHud->pressedQuickSlot, 2);
  EXPECT_TRUE(s.command("page:1"));
  EXPECT_EQ(pcHud->pressedQuickSlot, -1);
  EXPECT_EQ(commands, (std::vector<std::string>{"slot:3", "page:1"}));
  EXPECT_FALSE(s.gmAllowed());
  gmLevel = 2;
  EXPECT_TRUE(s.gmAllowed());
  EXPECT_FALSE(s.replyWhisper());
  gameState.chat.replyTarget = "Bo";
  EXPECT_TRUE(s.replyWhisper());
  EXPECT_EQ(gameState.chat.pendingWhisperTarget, "Bo");
  EXPECT_TRUE(s.isOpen(WindowId::Chat));
  s.toggleScreensMode();
  EXPECT_EQ(m.hideRequest, 1);
  const bool names = m.settings.current().showDropNames;
  s.toggleDropNames();
  EXPECT_NE(m.settings.current().showDropNames, names);
  s.companion(-1);
  EXPECT_TRUE(s.isOpen(WindowId::Companion));
  s.companion(-1);
  EXPECT_FALSE(s.isOpen(WindowId::Companion));
  ui.setHooks({});
  EXPECT_FALSE(m.shortcutHost().command("slot:1"));
}

}  // namespace
}  // namespace vantrel::ui::test
