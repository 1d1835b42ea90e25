// Drag and drop through the press engine of a started UI (touch layout): a
// test bag window dragging onto a test store window and onto HUD skill slots,
// hover actions, the drop verdict classes and the ghost, quick-slot drags off
// the HUD bar, and the pick-and-place and desktop drop rules on a game state
// with a small item catalog.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/model/character/weapon_swap.h"
#include "ui/src/framework/overlay.h"
#include "ui/src/system/game_feeds.h"
#include "ui_press_fixture.h"

namespace vantrel::ui::test {
namespace {

// A window that takes part in drags and records what it was told.
class DragTestWindow : public PressTestWindow {
 public:
  using PressTestWindow::PressTestWindow;
  bool acceptDrop(const std::string& payload, const std::string& target) override {
    drops.push_back(payload + ">" + target);
    return accepts;
  }
  void dragStarted(const std::string& payload) override { started.push_back(payload); }
  void dragStopped() override { ++stopped; }
  DropVerdict dropCheck(const std::string& payload, const std::string& target) override {
    checks.push_back(payload + ">" + target);
    return verdict;
  }
  std::string pendingDrag() override { return pending; }
  void dragDelivered() override { ++delivered; }

  bool accepts = true;
  DropVerdict verdict;
  std::string pending;
  std::vector<std::string> drops, started, checks;
  int stopped = 0;
  int delivered = 0;
};

constexpr const char* kWindowStyle =
    "<head><style>body { position: absolute; top: 0; width: 400px; height: 400px; } div { position: "
    "absolute; "
    "width: 50px; height: 50px; }</style></head>";

class PressDragTest : public PressEngineTest {
 protected:
  void startWithWindows() {
    // The HUD: skill slot 4 at 1000,600 and a button above it.
    data.write("ui/hud/hud.rml",
               "<rml><head><style>body { width: 100%; height: 100%; pointer-events: none; } div { position: "
               "absolute; pointer-events: auto; width: 40px; height: 40px; }</style></head><body>"
               "<div id='s4' data-action='skill:4' style='left: 1000px; top: 600px'/>"
               "<div id='s2' data-action='skill:2' style='left: 900px; top: 600px'/></body></rml>");
    // The bag at 0..400: a plain item, a hold-only item and a movable one.
    data.write("ui/windows/pbag.rml",
               std::string("<rml>") + kWindowStyle +
                   "<body style='left: 0'><div id='item' data-drag='bag:3' data-icon='42' style='left: 10px; "
                   "top: 10px'/><div id='held' data-drag='bag:4' data-holdms='600' style='left: 10px; top: "
                   "100px'/><div id='mover' data-drag='bag:6' data-dragmove='1' data-hold='info:6' "
                   "style='left: 10px; top: 300px'/><div id='own' data-drop='bag:any' style='left: 200px; "
                   "top: 10px'/></body></rml>");
    // The store at 500..900: a slot, a hover tab, and a button inside a drop area.
    data.write("ui/windows/pstore.rml",
               std::string("<rml>") + kWindowStyle +
                   "<body style='left: 500px'><div id='slot' data-drop='st:1' style='left: 0; top: 0'/>"
                   "<div id='tab2' data-hover='tab:2' style='left: 100px; top: 0'/>"
                   "<div id='tab3' data-hover='tab:3' style='left: 200px; top: 0'/>"
                   "<div id='area' data-drop='st:any' style='left: 0; top: 200px; width: 200px; height: "
                   "100px'><div id='buy' data-action='buy' style='left: 0; top: 0'/></div></body></rml>");
    // The drag ghost of the Overlay.
    data.write("ui/windows/overlay.rml",
               "<rml><head><style>body { pointer-events: none; } div { position: absolute; }</style></head>"
               "<body><div id='ghost' class='hidden'/><div id='ghostlabel' class='hidden'/></body></rml>");
    data.write("ui/windows/pskills.rml",
               std::string("<rml>") + kWindowStyle + "<body style='left: 0; top: 500px'/></rml>");
    startScreens();
    std::vector<std::unique_ptr<Window>> windows;
    auto b = std::make_unique<DragTestWindow>(&ui.impl().host, WindowId::Bag, "windows/pbag.rml");
    auto s = std::make_unique<DragTestWindow>(&ui.impl().host, WindowId::Storage, "windows/pstore.rml");
    auto k = std::make_unique<DragTestWindow>(&ui.impl().host, WindowId::Skills, "windows/pskills.rml");
    bag = b.get();
    store = s.get();
    skills = k.get();
    windows.push_back(std::move(b));
    windows.push_back(std::move(s));
    windows.push_back(std::move(k));
    windows.push_back(std::make_unique<Overlay>(&ui.impl().host));
    attach(std::move(windows), {WindowId::Bag, WindowId::Storage, WindowId::Overlay});
    ASSERT_TRUE(bag->isOpen());
    ASSERT_TRUE(store->isOpen());
    ASSERT_NE(ui.impl().overlay, nullptr);
  }
  rml::Element* element(Window* window, const char* id) { return window->document->GetElementById(id); }
  // The centre of an element, in surface pixels.
  std::pair<float, float> centre(Window* window, const char* id) {
    rml::Element* e = element(window, id);
    const rml::Vector2f at = e->GetAbsoluteOffset(rml::BoxArea::Border);
    const rml::Vector2f size = e->GetBoxSize(rml::BoxArea::Border);
    return {at.x + size.x / 2, at.y + size.y / 2};
  }
  // Presses the bag item, moves 20 dp sideways (a drag) and then to the point.
  void dragItemTo(float x, float y) {
    const auto [ix, iy] = centre(bag, "item");
    event(0, ix, iy, 0);
    event(0, ix + 20, iy, 2);
    ASSERT_EQ(ui.impl().press.mode, PressMode::Dragging);
    event(0, x, y, 2);
  }
  bool ghostFlying() { return ui.impl().overlay->ghostAnim >= 0; }

  DragTestWindow* bag = nullptr;
  DragTestWindow* store = nullptr;
  DragTestWindow* skills = nullptr;
};

TEST_F(PressDragTest, AnItemDragFollowsTheFingerAndDropsOnTheTarget) {
  startWithWindows();
  UiSystem::Impl& m = ui.impl();
  const auto [sx, sy] = centre(store, "slot");
  bag->verdict = {1, "Store"};
  dragItemTo(sx, sy);
  rml::Element* item = element(bag, "item");
  rml::Element* slot = element(store, "slot");
  EXPECT_EQ(m.press.payload, "bag:3");
  EXPECT_TRUE(item->IsClassSet("dragsrc"));
  EXPECT_EQ(bag->started, std::vector<std::string>{"bag:3"});
  EXPECT_EQ(store->started, std::vector<std::string>{"bag:3"});
  EXPECT_TRUE(m.overlay->ghostActive);
  // The source window judges the target; its verdict colours it.
  EXPECT_EQ(bag->checks.back(), "bag:3>st:1");
  EXPECT_TRUE(slot->IsClassSet("drop"));
  EXPECT_TRUE(slot->IsClassSet("dropok"));
  EXPECT_FALSE(slot->IsClassSet("dropno"));
  EXPECT_FALSE(element(m.overlay, "ghostlabel")->IsClassSet("hidden"));
  // Released there: the first accepting window takes it; the classes go.
  event(0, sx, sy, 1);
  EXPECT_EQ(bag->drops, std::vector<std::string>{"bag:3>st:1"});
  EXPECT_TRUE(store->drops.empty());  // the earlier window in roster order accepted it
  EXPECT_FALSE(item->IsClassSet("dragsrc"));
  EXPECT_FALSE(slot->IsClassSet("drop") || slot->IsClassSet("dropok"));
  EXPECT_EQ(bag->stopped, 1);
  EXPECT_EQ(store->stopped, 1);
  EXPECT_FALSE(ghostFlying());
  EXPECT_FALSE(m.overlay->ghostActive);
  EXPECT_FALSE(m.press.active);
}

TEST_F(PressDragTest, DropsResolveByTargetVerdictAndCancel) {
  startWithWindows();
  UiSystem::Impl& m = ui.impl();
  bag->accepts = false;  // the store takes what it is offered
  struct DropCase {
    const char* title;
    const char* window;  // "bag", "store" or "hud"
    const char* id;
    int verdict;
    int phase;
    std::vector<std::string> drops;
    bool flyBack;
    const char* classes;  // on the target while over it
  } cases[] = {
      {"a refused slot", "store", "slot", 2, 1, {"bag:3>st:1"}, false, "dropno"},
      {"a neutral verdict delivers and flies back", "store", "slot", 3, 1, {"bag:3>st:1"}, true, ""},
      {"a HUD skill slot gives hud:4", "hud", "s4", 0, 1, {"bag:3>hud:4"}, false, ""},
      {"its own drop area is the payload's target", "bag", "own", 0, 1, {"bag:3>bag:any"}, false, ""},
      {"empty ground flies back", "none", "", 0, 1, {}, true, ""},
      {"a cancel delivers nothing", "store", "slot", 1, 3, {}, false, "dropok"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.title);
    store->drops.clear();
    bag->drops.clear();
    store->verdict = {0, ""};
    bag->verdict = {c.verdict, c.verdict ? "label" : ""};
    m.overlay->ghostAnim = -1;
    float x = 1200, y = 300;
    rml::Element* target = nullptr;
    if (std::string(c.window) == "hud") {
      target = m.hudDocument->GetElementById(c.id);
      x = 1020, y = 620;
    } else if (std::string(c.window) != "none") {
      DragTestWindow* w = std::string(c.window) == "bag" ? bag : store;
      target = element(w, c.id);
      std::tie(x, y) = centre(w, c.id);
    }
    dragItemTo(x, y);
    if (target) {
      EXPECT_EQ(target->IsClassSet("dropok"), std::string(c.classes) == "dropok");
      EXPECT_EQ(target->IsClassSet("dropno"), std::string(c.classes) == "dropno");
    }
    event(0, x, y, c.phase);
    EXPECT_EQ(store->drops, c.drops);  // the bag is offered first and declines
    EXPECT_EQ(ghostFlying(), c.flyBack);
    EXPECT_FALSE(m.press.active);
  }
}

TEST_F(PressDragTest, HoverValuesReachTheirWindowOncePerChange) {
  startWithWindows();
  const auto [t2x, t2y] = centre(store, "tab2");
  const auto [t3x, t3y] = centre(store, "tab3");
  const auto [sx, sy] = centre(store, "slot");
  dragItemTo(sx, sy);
  ASSERT_NE(ui.impl().press.dropTarget.get(), nullptr);
  for (float dx : {0.0f, 3.0f, 6.0f}) event(0, t2x + dx, t2y, 2);
  EXPECT_EQ(ui.impl().press.dropTarget.get(), nullptr);  // a hover element is never a drop target
  EXPECT_FALSE(element(store, "slot")->IsClassSet("drop"));
  event(0, t3x, t3y, 2);
  event(0, t3x + 2, t3y, 2);
  event(0, t2x, t2y, 2);
  EXPECT_EQ(store->actions, (std::vector<std::string>{"tab:2", "tab:3", "tab:2"}));
  // Released over a hover element: nothing is delivered.
  event(0, t2x, t2y, 1);
  EXPECT_TRUE(store->drops.empty());
  EXPECT_TRUE(bag->drops.empty());
}

TEST_F(PressDragTest, DragsStartByMovementOrByHolding) {
  startWithWindows();
  UiSystem::Impl& m = ui.impl();
  const auto [ix, iy] = centre(bag, "item");
  const auto [hx, hy] = centre(bag, "held");
  const auto [mx, my] = centre(bag, "mover");
  struct StartCase {
    const char* title;
    float x, y;
    float dx, dy;    // the move before the hold
    bool comesBack;  // then back to the press point
    double holdMs;   // held after the moves
    bool dragging;
  } cases[] = {
      {"13 dp sideways drags", ix, iy, 13, 0, false, 0, true},
      {"12 dp sideways does not", ix, iy, 12, 0, false, 0, false},
      {"sideways but steep does not", ix, iy, 13, 11, false, 0, false},
      {"held 280 ms within 16 dp", ix, iy, 0, 15, false, 280, true},
      {"held 279 ms", ix, iy, 0, 0, false, 279, false},
      {"held 280 ms 16 dp away", ix, iy, 0, 16, false, 280, false},
      {"holdms 600: moving never drags", hx, hy, 20, 0, false, 0, false},
      {"holdms 600: held 600 ms within 10 dp", hx, hy, 9, 0, false, 600, true},
      {"holdms 600: held 599 ms", hx, hy, 0, 0, false, 599, false},
      {"holdms 600: went beyond 10 dp and came back", hx, hy, 11, 0, true, 600, false},
      {"dragmove: 13 dp upwards drags", mx, my, 0, -13, false, 0, true},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.title);
    event(0, c.x, c.y, 0);
    event(0, c.x + c.dx, c.y + c.dy, 2);
    if (c.comesBack) event(0, c.x, c.y, 2);
    holdFor(c.holdMs);
    EXPECT_EQ(m.press.mode == PressMode::Dragging, c.dragging);
    event(0, c.x, c.y, 3);
  }
  // A held item vibrates and takes the skill look; a plain one does not.
  std::vector<int> haptics;
  m.hooks.haptic = [&haptics](int n) { haptics.push_back(n); };
  event(0, hx, hy, 0);
  holdFor(600);
  EXPECT_EQ(haptics, std::vector<int>{15});
  EXPECT_TRUE(m.overlay->ghostIsSkill);
  event(0, hx, hy, 3);
  // A dragmove source held in place sends its hold action instead.
  event(0, mx, my, 0);
  holdFor(550);
  EXPECT_EQ(bag->actions, std::vector<std::string>{"info:6"});
  EXPECT_EQ(m.press.mode, PressMode::Undecided);
  event(0, mx, my, 1);
}

TEST_F(PressDragTest, HeldQuickSlotsDragOffTheBar) {
  startWithWindows();
  UiSystem::Impl& m = ui.impl();
  m.hud.slotPage = 3;
  m.hud.pageSlots[4].skillId = 9;
  m.hud.pageSlots[4].icon = 77;
  m.openWindow(WindowId::Skills);
  m.context->Update();
  ASSERT_TRUE(skills->isOpen());
  ASSERT_TRUE(store->isOpen());
  bag->accepts = false;
  const auto [t2x, t2y] = centre(store, "tab2");
  struct SlotCase {
    const char* title;
    float x, y;
    std::vector<std::string> drops;
  } cases[] = {
      {"over empty ground: discard", 1200, 300, {"qslot:25>discard"}},
      {"over a hover element: nothing", t2x, t2y, {}},
      {"over another slot", 920, 620, {"qslot:25>hud:2"}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.title);
    store->drops.clear();
    event(0, 1020, 620, 0);
    holdFor(299);
    EXPECT_EQ(m.press.mode, PressMode::Undecided);
    holdFor(1);
    ASSERT_EQ(m.press.mode, PressMode::Dragging);
    EXPECT_EQ(m.press.payload, "qslot:25");  // (3 - 1) * 10 + 4 + 1
    event(0, c.x, c.y, 2);
    event(0, c.x, c.y, 1);
    EXPECT_EQ(store->drops, c.drops);
    EXPECT_EQ(bag->started.size(), 0u);  // a slot drag tells no window it started
    EXPECT_FALSE(ghostFlying());
  }
  // A finger that slid 11 dp first never turns the slot into a drag.
  event(0, 1020, 620, 0);
  event(0, 1031, 620, 2);
  holdFor(400);
  EXPECT_EQ(m.press.mode, PressMode::Undecided);
  event(0, 1031, 620, 3);
}

// A catalog of three items: a sword (icon 42), a shield and a potion.
std::shared_ptr<game::GameCatalog> dropCatalog() {
  game::CatalogSource src;
  game::CatalogItemRow sword;
  sword.id = 11;
  sword.iconIndex = 42;
  sword.codeName = "ITEM_SWORD";
  sword.typeIds = {3, 1, 6, 3};
  sword.maxStack = 1;
  game::CatalogItemRow shield = sword;
  shield.id = 12;
  shield.iconIndex = 43;
  shield.codeName = "ITEM_SHIELD";
  shield.typeIds = {3, 1, 4, 1};
  game::CatalogItemRow potion = sword;
  potion.id = 13;
  potion.codeName = "ITEM_POTION";
  potion.typeIds = {3, 3, 1, 1};
  src.items = {sword, shield, potion};
  auto bytes = std::make_shared<std::vector<uint8_t>>(game::encodeCatalogPack(src));
  auto catalog = std::make_shared<game::GameCatalog>();
  catalog->take(bytes, bytes->data(), bytes->size());
  return catalog;
}

class PressDropRulesTest : public PressDragTest {
 protected:
  void SetUp() override {
    PressDragTest::SetUp();
    catalog = dropCatalog();
    gameState.inventory.catalog = catalog.get();
    auto add = [this](int slot, uint32_t ref, const char* code) {
      game::ItemStack s;
      s.slot = slot;
      s.refItemId = ref;
      s.codeName = code;
      gameState.inventory.slotIndex[slot] = gameState.inventory.items.size();
      gameState.inventory.items.push_back(s);
    };
    add(6, 11, "ITEM_SWORD");
    add(7, 12, "ITEM_SHIELD");
    add(13, 13, "ITEM_POTION");
    add(14, 11, "ITEM_SWORD");
  }
  size_t sent() { return gameState.takePendingIntents().size(); }
  std::shared_ptr<game::GameCatalog> catalog;
};

TEST_F(PressDropRulesTest, DesktopQuickSlotRules) {
  startWithWindows();
  UiSystem::Impl& m = ui.impl();
  m.pcLayout = true;
  game::SkillModel& skills = gameState.skills;
  struct QuickCase {
    const char* payload;
    const char* target;
    bool taken;
    bool sends;
  } cases[] = {
      {"pq:5", "pq:5", true, false},     // onto itself: nothing
      {"pq:5", "pq:51", true, false},    // beyond the bar: swallowed
      {"pq:5", "pq:7", true, true},      // swapped
      {"pq:5", "discard", true, true},   // emptied
      {"gear:13", "pq:2", true, false},  // not an equipment slot
      {"gear:6", "pq:2", true, true},    // the sword
      {"bag:9", "pq:2", true, false},    // an empty bag slot
      {"act:0", "pq:2", true, false},    // no action 0
      {"act:4", "pq:4", true, true},
      {"skill:SKILL_FIRE", "pq:3", true, true},
      {"pq:5", "st:any", false, false},  // not a quick slot: the windows' turn
      {"quest:1", "pq:3", false, false},
      {"pq:99999999999", "discard", true, false},  // saturates, out of range
  };
  for (const QuickCase& c : cases) {
    SCOPED_TRACE(std::string(c.payload) + " on " + c.target);
    sent();
    EXPECT_EQ(m.dropOnQuickSlot(c.payload, c.target), c.taken);
    EXPECT_EQ(sent() > 0, c.sends);
  }
  EXPECT_EQ(skills.slots[2].item, "ITEM_SWORD");
  EXPECT_EQ(skills.slots[4].action, 4);
  EXPECT_EQ(skills.slots[3].group, "SKILL_FIRE");
  // The touch layout has no desktop quick slots.
  m.pcLayout = false;
  EXPECT_FALSE(m.dropOnQuickSlot("pq:5", "pq:7"));

  // The payload icons of the desktop ghost.
  m.pcLayout = true;
  struct IconCase {
    const char* payload;
    int icon;
  } icons[] = {{"bagsplit:6", 42}, {"bag:7", 43},  {"bagsplit", -1},
               {"bag:8", -1},      {"gear:6", -1}, {"bags:6", -1}};
  for (const IconCase& c : icons) EXPECT_EQ(m.payloadIcon(c.payload), c.icon) << c.payload;
}

TEST_F(PressDropRulesTest, PickAndPlaceOnTheTargetUnderThePoint) {
  startWithWindows();
  UiSystem::Impl& m = ui.impl();
  const auto [sx, sy] = centre(store, "slot");
  const auto [bx, by] = centre(store, "buy");
  const auto [ox, oy] = centre(bag, "own");
  bag->accepts = false;
  bag->pending = "bag:13";
  struct PlaceCase {
    const char* title;
    float x, y;
    bool placed;
    std::vector<std::string> drops;
  } cases[] = {
      {"on a store slot", sx, sy, true, {"bag:13>st:1"}},
      {"a button inside the drop area blocks it", bx, by, false, {}},
      {"its own window's target", ox, oy, false, {}},
      {"nothing there", 1200, 300, false, {}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.title);
    store->drops.clear();
    bag->delivered = 0;
    EXPECT_EQ(m.dropAt(c.x, c.y), c.placed);
    EXPECT_EQ(store->drops, c.drops);
    EXPECT_EQ(bag->delivered, c.placed ? 1 : 0);  // told only on success
  }
  // A weapon swap target never reaches a window.
  m.hud.weaponSwapShown = true;
  weaponSwapFeed().characterKey = [] { return std::string("hero"); };
  store->drops.clear();
  EXPECT_TRUE(m.deliverDrop("bag:14", "wswap:2"));
  EXPECT_TRUE(m.deliverDrop("gear:7", "wswap:2"));
  EXPECT_TRUE(store->drops.empty());
  const game::WeaponSwapSets sets = game::weaponSwapLoad(m.settings.current(), "hero");
  EXPECT_EQ(sets[2].weapon, "ITEM_SWORD");
  EXPECT_EQ(sets[2].shield, "ITEM_SHIELD");
  // A potion, an empty slot, a set beyond 3 or a hidden weapon swap: refused.
  EXPECT_FALSE(m.deliverDrop("bag:13", "wswap:1"));
  EXPECT_FALSE(m.deliverDrop("bag:20", "wswap:1"));
  EXPECT_FALSE(m.deliverDrop("bag:14", "wswap:4"));
  EXPECT_FALSE(m.deliverDrop("gear:14", "wswap:1"));
  m.hud.weaponSwapShown = false;
  EXPECT_FALSE(m.deliverDrop("bag:14", "wswap:1"));
  weaponSwapFeed().characterKey = nullptr;

  // A picked desktop quick slot: onto another slot, onto itself, elsewhere.
  m.pcLayout = true;
  gameState.skills.slots[3].action = 5;
  m.pickedQuickSlot = 3;
  EXPECT_EQ(m.pickPayload(), "pq:3");
  EXPECT_TRUE(m.dropAt(sx, sy));  // "st:1" is no quick slot: slot 3 is emptied
  EXPECT_TRUE(gameState.skills.slots[3].empty());
  EXPECT_EQ(m.pickedQuickSlot, -1);
  EXPECT_EQ(m.pickPayload(), "bag:13");  // then the first window's pending drag
}

}  // namespace
}  // namespace vantrel::ui::test
