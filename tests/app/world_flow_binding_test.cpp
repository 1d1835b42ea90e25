// The world flows' environment, the premium shop's preference files, the
// item-use target rewrite and the readers of the incoming traffic; the
// traffic hooks inside a real session on a loopback game server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/world/world_flow_rules.h"
#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "game/intents/messages.h"
#include "tests/app/session_fixture.h"
#include "tests/game/game_packs.h"
#include "tests/game/model_test_support.h"

using namespace vantrel_app;
using vantrel::test::CatalogPack;
using vantrel_app::testing::LoopbackSession;

namespace {

// A scratch folder removed with its contents at the end of the test.
struct Scratch {
  Scratch() {
    static int serial = 0;
    root = std::filesystem::temp_directory_path() /
           ("vantrel-flows-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  const std::filesystem::path& path() const { return root; }
  std::filesystem::path root;
};

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(WorldFlowRules, RegionToScene) {
  struct Case {
    int region;
    double x, z, wantX, wantZ;
  };
  // Centre region (0x62, 0x4D).
  const Case cases[] = {
      {0x8001, 12.5, -3.0, 12.5, -3.0},       // an instance region keeps its coordinates
      {0x4D62, 100.0, 200.0, 100.0, 200.0},   // the centre region adds nothing
      {0x4D63, 100.0, 200.0, 2020.0, 200.0},  // one to the east
      {0x4C61, 0.0, 0.0, -1920.0, -1920.0},   // one to the west and south
  };
  for (const Case& c : cases) {
    double x = 0, z = 0;
    regionToScene(c.region, 0x62, 0x4D, c.x, c.z, x, z);
    EXPECT_DOUBLE_EQ(x, c.wantX) << std::hex << c.region;
    EXPECT_DOUBLE_EQ(z, c.wantZ) << std::hex << c.region;
  }
}

TEST(VeskPreferenceFiles, NamesThatCouldLeaveTheFolderAreRefused) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"ok_1.2", true}, {"cart-A", true}, {"../x", false}, {"a/b", false}, {"", false},
               {"a..b", false},  {"a b", false},   {"a\\b", false}, {"é", false}};
  for (const auto& c : cases) EXPECT_EQ(isSafeVeskName(c.name), c.safe) << c.name;

  Scratch root;
  const std::filesystem::path prefs = root.path() / "prefs";
  std::filesystem::create_directories(prefs);
  EXPECT_FALSE(writeVeskPref(prefs, "../x", "escaped"));
  EXPECT_FALSE(std::filesystem::exists(root.path() / "x.txt"));
  EXPECT_FALSE(std::filesystem::exists(root.path() / "vesk_../x.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(prefs));
  // A file beside the folder is never read through a crafted name.
  std::ofstream(root.path() / "secret.txt") << "s";
  EXPECT_EQ(readVeskPref(prefs, "../../secret"), "");
}

TEST(VeskPreferenceFiles, ReadsAtMost512BytesAndReplacesWhole) {
  Scratch root;
  const std::filesystem::path prefs = root.path() / "prefs";
  // Without the folder nothing is written and nothing is created.
  EXPECT_FALSE(writeVeskPref(prefs, "cart", "1"));
  EXPECT_FALSE(std::filesystem::exists(prefs));
  EXPECT_EQ(readVeskPref(prefs, "cart"), "");

  std::filesystem::create_directories(prefs);
  std::string big(600, 'a');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(writeVeskPref(prefs, "cart", big));
  EXPECT_EQ(readVeskPref(prefs, "cart"), big.substr(0, 512));

  // A shorter value replaces the file whole (no tail of the old one), bytes unchanged.
  const std::string value("x\r\n\0y", 5);
  ASSERT_TRUE(writeVeskPref(prefs, "cart", value));
  EXPECT_EQ(readAll(prefs / "vesk_cart.txt"), value);
  EXPECT_EQ(readVeskPref(prefs, "cart"), value);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(prefs)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

namespace {

// A bag with a Halloween bomb (13), a companion potion by type (14), one by
// code (15), a pet item (16) and a plain potion (17); entities: the own cart
// (COS_C_), the own horse, the own pet and another player's pet.
struct UseItemFixture {
  UseItemFixture() {
    CatalogPack pack;
    pack.items = {{1, "ITEM_ETC_HALLOWEEN_BOMB_01", {3, 3, 3, 1}, 10},
                  {2, "ITEM_COS_POTION_A", {3, 3, 1, 4}, 10},
                  {3, "ITEM_ETC_COS_HP_POTION_02", {3, 3, 2, 2}, 10},
                  {4, "ITEM_PET_FOOD", {3, 3, 1, 9}, 10},
                  {5, "ITEM_HP_POTION", {3, 3, 1, 1}, 10}};
    EXPECT_TRUE(vantrel::test::takePack(catalog, pack));
    bag.catalog = &catalog;
    EXPECT_TRUE(bag.apply(vantrel::test::j(R"({"items":[
      {"slot":13,"refItemId":1,"codeName":"ITEM_ETC_HALLOWEEN_BOMB_01"},
      {"slot":14,"refItemId":2,"codeName":"ITEM_COS_POTION_A"},
      {"slot":15,"refItemId":3,"codeName":"ITEM_ETC_COS_HP_POTION_02"},
      {"slot":16,"refItemId":4,"codeName":"ITEM_PET_FOOD"},
      {"slot":17,"refItemId":5,"codeName":"ITEM_HP_POTION"}]})")));
    add(700, "transport", "COS_C_CART_01", 1);
    add(701, "transport", "COS_T_HORSE", 1);
    add(702, "pet", "COS_P_WOLF_007", 1);
    add(703, "pet", "COS_P_CAT_008", 99);
    add(5001, "mob", "MOB_PUMPKIN", 0);
  }
  void add(int64_t id, const char* kind, const char* code, int64_t owner) {
    RemoteEntities::Info& info = entities.entities[id];
    info.id = id;
    info.kind = kind;
    info.codeName = code;
    info.ownerId = owner;
  }
  UseItemTargetWorld world(int64_t target, bool petSelected = false) const {
    UseItemTargetWorld w;
    w.inventory = &bag;
    w.entities = &entities;
    w.ownId = 1;
    w.currentTarget = target;
    w.petSelected = petSelected;
    return w;
  }
  vantrel::game::GameCatalog catalog;
  vantrel::game::InventoryModel bag;
  RemoteEntities entities;
};

}  // namespace

TEST(UseItemTargetRewrite, AddsTheTargetOnlyWhereItBelongs) {
  UseItemFixture f;
  struct Case {
    const char* name;
    std::string in;
    int64_t target;
    bool petSelected;
    std::string want;
  };
  const Case cases[] = {
      {"bomb on the target", R"({"slot":13})", 5001, false, R"({"slot":13,"targetEntityId":5001})"},
      {"bomb without a target", R"({"slot":13})", 0, false, R"({"slot":13})"},
      {"trailing space", "{\"slot\":13} ", 5001, false, "{\"slot\":13} "},
      {"already targeted", R"({"slot":13,"targetEntityId":9})", 5001, false,
       R"({"slot":13,"targetEntityId":9})"},
      {"slot target", R"({"slot":13,"targetSlot":2})", 5001, false, R"({"slot":13,"targetSlot":2})"},
      {"potion by type on the own cart", R"({"slot":14})", 700, false, R"({"slot":14,"targetEntityId":1})"},
      {"potion by code on the own horse", R"({"slot":15})", 701, false,
       R"({"slot":15,"targetEntityId":701})"},
      {"potion on the own pet", R"({"slot":14})", 702, false, R"({"slot":14,"targetEntityId":702})"},
      {"potion on another's pet", R"({"slot":14})", 703, false, R"({"slot":14})"},
      {"plain potion on the own cart", R"({"slot":17})", 700, false, R"({"slot":17})"},
      {"pet item with the pet chosen", R"({"slot":16})", 0, true, R"({"slot":16,"targetEntityId":702})"},
      {"pet item without the pet chosen", R"({"slot":16})", 0, false, R"({"slot":16})"},
      {"empty slot", R"({"slot":40})", 5001, false, R"({"slot":40})"},
      // A "slot" inside a string value, and a nested object's brace, are not
      // what the rewrite reads or splices.
      {"slot in a string", R"({"note":"\"slot\":13","quantity":1})", 5001, false,
       R"({"note":"\"slot\":13","quantity":1})"},
      {"nested slot", R"({"extra":{"slot":13}})", 5001, false, R"({"extra":{"slot":13}})"},
      {"slot not an integer", R"({"slot":"13"})", 5001, false, R"({"slot":"13"})"},
      {"not json", R"(x"slot":13})", 5001, false, R"(x"slot":13})"},
      {"slot after a nested slot", R"({"a":{"slot":16},"slot":13})", 5001, false,
       R"({"a":{"slot":16},"slot":13,"targetEntityId":5001})"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    const bool changed = addUseItemTarget(text, f.world(c.target, c.petSelected));
    EXPECT_EQ(changed, c.want != c.in) << c.name;
    EXPECT_EQ(text, c.want) << c.name;
  }
  // A pet whose code ends in two digits is not the pet.
  f.entities.entities[702].codeName = "COS_P_WOLF_07";
  std::string text = R"({"slot":16})";
  EXPECT_FALSE(addUseItemTarget(text, f.world(0, true)));
}

TEST(OwnVitalsReader, ReadsTheMembersEachMessageCarries) {
  struct Case {
    const char* name;
    uint16_t code;
    const char* json;
    bool held;
    bool applied;
    OwnVitals want;
  };
  const OwnVitals start{100, 200, 50, 80, 10, 5};
  const Case cases[] = {
      {"inventory", 0x8031, R"({"hp":90,"mp":40,"level":99})", false, true, {90, 200, 40, 80, 10, 5}},
      {"character",
       0x803A,
       R"({"level":11,"exp":7,"hp":95,"mp":45,"maxHp":300,"maxMp":90})",
       false,
       true,
       {95, 300, 45, 90, 11, 7}},
      {"held hp", 0x803A, R"({"hp":1,"mp":2})", true, true, {100, 200, 2, 80, 10, 5}},
      {"zero maxima", 0x803A, R"({"maxHp":0,"maxMp":-5})", false, true, start},
      {"hp as text", 0x803A, R"({"hp":"250"})", false, true, {250, 200, 50, 80, 10, 5}},
      {"hp as text with a tail", 0x803A, R"({"hp":" 12.5kg"})", false, true, {12.5, 200, 50, 80, 10, 5}},
      {"hp not a number", 0x803A, R"({"hp":"abc"})", false, true, start},
      {"hp too big", 0x803A, R"({"hp":"1e999"})", false, true, start},
      {"quest character",
       0x803C,
       R"({"character":{"hp":70,"level":12}})",
       true,
       true,
       {70, 200, 50, 80, 12, 5}},
      {"quest character array", 0x803C, R"({"character":[1,2]})", false, false, start},
      {"not json", 0x8031, "{", false, false, start},
      {"other code", 0x8084, R"({"hp":1})", false, false, start},
  };
  for (const Case& c : cases) {
    OwnVitals v = start;
    EXPECT_EQ(applyOwnVitals(c.code, c.json, c.held, v), c.applied) << c.name;
    EXPECT_EQ(v.hp, c.want.hp) << c.name;
    EXPECT_EQ(v.maxHp, c.want.maxHp) << c.name;
    EXPECT_EQ(v.mp, c.want.mp) << c.name;
    EXPECT_EQ(v.maxMp, c.want.maxMp) << c.name;
    EXPECT_EQ(v.level, c.want.level) << c.name;
    EXPECT_EQ(v.exp, c.want.exp) << c.name;
  }
}

TEST(IncomingReaders, ClimateAndAcademy) {
  int type = -1;
  double amount = -1;
  EXPECT_TRUE(readClimate(R"({"weatherType":3})", type, amount));
  EXPECT_EQ(type, 3);
  EXPECT_EQ(amount, 0.0);
  EXPECT_TRUE(readClimate(R"({"weatherType":2.7,"amount":0.5})", type, amount));
  EXPECT_EQ(type, 2);
  EXPECT_EQ(amount, 0.5);
  EXPECT_FALSE(readClimate(R"({"weatherType":"3","amount":1})", type, amount));
  EXPECT_EQ(type, 2);
  EXPECT_FALSE(readClimate("nope", type, amount));

  bool academy = false;
  EXPECT_TRUE(readAcademyFlag(R"({"academy":{"id":4}})", academy));
  EXPECT_TRUE(academy);
  EXPECT_TRUE(readAcademyFlag(R"({"academy":null})", academy));
  EXPECT_FALSE(academy);
  academy = true;
  EXPECT_FALSE(readAcademyFlag("{", academy));
  EXPECT_TRUE(academy);
}

TEST(BetaWarning, ChosenByTheLanguagesFirstTwoLetters) {
  EXPECT_EQ(std::string(betaWarningText("pt-BR")).rfind("ATENÇÃO: o jogo", 0), 0u);
  EXPECT_EQ(std::string(betaWarningText("tr")).rfind("DİKKAT", 0), 0u);
  EXPECT_EQ(std::string(betaWarningText("zh-Hans")).rfind("注意", 0), 0u);
  const std::string english =
      "WARNING: The game is currently in BETA. When the beta ends, ALL data will be deleted, including "
      "characters, items, gold and Vesk.";
  EXPECT_EQ(betaWarningText("xx"), english);
  EXPECT_EQ(betaWarningText(""), english);
  EXPECT_EQ(betaWarningText("e"), english);
}

// The environment the flows get, with no UI attached.
TEST(WorldFlowsEnvironment, HandlersWithoutTheUi) {
  WorldScene scene;
  Scratch data;
  scene.dataDir = data.path().string();
  scene.ownId = 77;
  scene.bindFlows();
  const WorldFlows::Env& env = scene.worldFlows.env;
  ASSERT_EQ(scene.worldFlows.binds, 1);
  EXPECT_EQ(env.gameDataDir, scene.dataDir + "/ui/game");
  EXPECT_EQ(env.prefsDir, scene.dataDir + "/prefs");
  EXPECT_EQ(scene.worldFlows.commerce.env.dataFolder, env.gameDataDir);
  EXPECT_EQ(*env.ownEntityId, 77.0);
  EXPECT_EQ(env.activeNav(), &scene.fieldNav);

  int answers = 0;
  env.ask("q", [&](bool) { ++answers; });
  env.timedQuestion("q", 5, 3, [&](bool) { ++answers; });
  EXPECT_EQ(answers, 0);
  int closed = 0;
  env.betaNotice([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(env.uiText("UIIT_X"), "");
  EXPECT_EQ(env.sessionText("UIIT_X"), "UIIT_X");
  EXPECT_EQ(env.itemName("ITEM_A"), "ITEM_A");
  EXPECT_FALSE(env.stallWindowOpen());

  // Automatic progression off: nothing is cleared, even with both marks on.
  vantrel::game::Settings settings = scene.ui.settingsStore().current();
  settings.autoProgression = false;
  settings.autoProgressionMasteries = true;
  settings.autoProgressionSkills = true;
  scene.ui.settingsStore().update(settings);
  const int changes = scene.ui.settingsStore().changeCount();
  EXPECT_FALSE(env.clearSkillMarks());
  EXPECT_EQ(scene.ui.settingsStore().changeCount(), changes);
  settings.autoProgression = true;
  settings.autoProgressionSkills = false;
  scene.ui.settingsStore().update(settings);
  EXPECT_TRUE(env.clearSkillMarks());
  EXPECT_FALSE(scene.ui.settingsStore().current().autoProgressionMasteries);
  EXPECT_FALSE(env.clearSkillMarks());

  // The preference hooks go through the name rule.
  std::filesystem::create_directories(data.path() / "prefs");
  scene.worldFlows.commerce.env.savePref("cart", "7");
  scene.worldFlows.commerce.env.savePref("../cart", "8");
  EXPECT_EQ(scene.worldFlows.commerce.env.loadPref("cart"), "7");
  EXPECT_FALSE(std::filesystem::exists(data.path() / "vesk_.."));
  EXPECT_FALSE(std::filesystem::exists(data.path() / "cart.txt"));
}

TEST(WorldFlowsEnvironment, NoticesWithoutTheUiGoToTheHud) {
  WorldScene scene;
  scene.bindFlows();
  scene.showKeyedNotice("UIIT_MSG_STRGERR_CANNOT_FIND_TARGET", "failed");
  scene.worldFlows.env.notice("plain");
  scene.worldFlows.env.systemLine("dropped");
  scene.serverNotice("@text", {"<b>&"});  // needs the UI
  const auto& notices = scene.hudBridge.notices;
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].text, "failed");
  EXPECT_EQ(notices[0].color, 0xFFFFFF);
  EXPECT_EQ(notices[1].text, "plain");
  EXPECT_EQ(notices[1].color, 0xEF99FF);
  EXPECT_TRUE(scene.ui.notices().empty());
}

// The traffic hooks inside a real session: a flushed Halloween bomb gets its
// target, a text with a trailing space goes out as it is, a vetoed intent
// never leaves, and the incoming vitals and weather reach the scene.
TEST(SessionTrafficHooks, OnTheWireOfALoopbackServer) {
  namespace code = vantrel::game::intents::code;
  LoopbackSession loop;
  WorldScene scene;
  UseItemFixture items;
  scene.session.gameState = &scene.gameState;
  scene.bindFlows();
  scene.session.connect(loop.target());
  ASSERT_TRUE(vantrel_app::testing::pumpUntil(scene.session, [&] { return scene.session.inWorld; }));
  auto connection = loop.server->wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);

  // The bag after the world entry (which replaced the inventory).
  scene.gameState.inventory.catalog = &items.catalog;
  scene.gameState.inventory.items = items.bag.items;
  scene.gameState.inventory.slotIndex = items.bag.slotIndex;
  scene.combat.targetId = 5001;
  scene.gameState.submitIntent({code::UseItemIntent, R"({"slot":13})"});
  scene.gameState.submitIntent({code::UseItemIntent, "{\"slot\":17} "});
  scene.session.flushIntents();
  // While stunned a move is vetoed and never leaves.
  scene.combat.hardStatusUntil = 1e12;
  EXPECT_FALSE(scene.session.send(code::MoveIntent, "{\"x\":3}"));
  scene.combat.hardStatusUntil = 0;
  ASSERT_TRUE(scene.session.send(code::MoveIntent, "{\"x\":4}"));

  std::vector<std::string> uses;
  ASSERT_TRUE(vantrel_app::testing::waitUntil([&] {
    uses.clear();
    for (const auto& frame :
         vantrel_app::testing::framesWithCode(*loop.server, *connection, code::UseItemIntent))
      uses.push_back(frame.payload);
    return uses.size() >= 2 &&
           !vantrel_app::testing::framesWithCode(*loop.server, *connection, code::MoveIntent).empty();
  })) <<
      [&] {
        std::string codes;
        for (const auto& frame : loop.server->framesFrom(*connection))
          codes += std::to_string(frame.code) + " ";
        return codes;
      }();
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0], R"({"slot":13,"targetEntityId":5001})");
  EXPECT_EQ(uses[1], "{\"slot\":17} ");
  const auto moves = vantrel_app::testing::framesWithCode(*loop.server, *connection, code::MoveIntent);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].payload, "{\"x\":4}");

  scene.vitals.maxHp = 500;
  loop.server->sendFrame(*connection, 0x803A, R"({"hp":"250","maxHp":0,"level":12})");
  loop.server->sendFrame(*connection, 0x8084, R"({"weatherType":3,"amount":0.75})");
  ASSERT_TRUE(vantrel_app::testing::pumpUntil(scene.session, [&] { return scene.weatherType == 3; }));
  EXPECT_EQ(scene.vitals.hp, 250);
  EXPECT_EQ(scene.vitals.maxHp, 500);
  EXPECT_EQ(scene.vitals.level, 12);
  EXPECT_EQ(scene.weatherAmount, 0.75);
  // Every incoming code reaches the world flows after the scene's readers.
  const auto& seen = scene.worldFlows.serverMessages;
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0x803A), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0x8084), seen.end());
}

// The commerce flows' messages and the stall sale with the game windows
// attached (no string table: every text is its key).
TEST(WorldNotices, ServerNoticesAndStallSales) {
  WorldScene scene;
  scene.gameUiAttached = true;
  struct Case {
    const char* key;
    std::vector<std::string> args;
    std::string text;  // empty: nothing shown
    int colour;
  };
  const std::string keeper(vantrel::build::cardKeeperName());
  const Case cases[] = {
      {"CUSTOM_GACHA_WIN",
       {"item:ITEM_RING"},
       "Congratulations! You won [ITEM_RING] x1. Take the card to " + keeper + " to receive it.",
       0xEF99FF},
      {"CUSTOM_GACHA_LOSE",
       {"a", "3"},
       "Not won. Your consolation prize [a] x3 is inside the card: take it to " + keeper + " to receive it.",
       0xEF99FF},
      {"UIIT_MSG_GACHA_ANNOUNCE", {"Ann", "x", "y"}, "Ann: ui.UIIT_MSG_GACHA_ANNOUNCE", 0xFFE573},
      // Two arguments fall through to the plain keyed text.
      {"UIIT_MSG_GACHA_ANNOUNCE", {"x", "y"}, "ui.UIIT_MSG_GACHA_ANNOUNCE", 0xEF99FF},
      {"@text", {"<b>&"}, "<b>&", 0xEF99FF},
      {"@text", {}, "", 0},
      {"CUSTOM_BETA_GOLD_HINT", {}, "mall.goldHint", 0xEF99FF},
      {"UIIT_OTHER", {"1"}, "ui.UIIT_OTHER", 0xEF99FF},
  };
  for (const Case& c : cases) {
    scene.hudBridge.notices.clear();
    scene.serverNotice(c.key, c.args);
    if (c.text.empty()) {
      EXPECT_TRUE(scene.hudBridge.notices.empty()) << c.key;
      continue;
    }
    ASSERT_EQ(scene.hudBridge.notices.size(), 1u) << c.key;
    EXPECT_EQ(scene.hudBridge.notices[0].text, c.text) << c.key;
    EXPECT_EQ(scene.hudBridge.notices[0].color, c.colour) << c.key;
  }

  scene.hudBridge.notices.clear();
  scene.stallSold("ITEM_RING", 2, 1234567, false);
  ASSERT_EQ(scene.hudBridge.notices.size(), 1u);
  EXPECT_EQ(scene.hudBridge.notices[0].color, 0x9BE37B);
  ASSERT_FALSE(scene.ui.notices().empty());
  EXPECT_EQ(scene.ui.notices().back(), scene.hudBridge.notices[0].text);

  // A failure key goes to the system line, not the HUD, while the UI is active.
  scene.hudBridge.notices.clear();
  scene.showKeyedNotice("UIIT_MSG_STRGERR_CANNOT_FIND_TARGET", "no target");
  EXPECT_TRUE(scene.hudBridge.notices.empty());
  EXPECT_EQ(scene.ui.notices().back(), "no target");
}

// The chat commands' view of the world and the block list file.
TEST(ChatCommandEnvironment, PlayersTargetsItemsAndBlockList) {
  WorldScene scene;
  Scratch data;
  scene.dataDir = data.path().string();
  std::ofstream(data.path() / "chat_block.txt", std::ios::binary) << "alice\n  \n  bob  \n\nCarol\r\n";
  scene.ownId = 1;
  auto add = [&](int64_t id, const char* kind, const char* name, bool dead) {
    RemoteEntities::Info& info = scene.remoteEntities.entities[id];
    info.id = id;
    info.kind = kind;
    info.name = name;
    info.dead = dead;
  };
  add(10, "player", "Bob", true);
  add(11, "player", "bob", false);
  add(12, "mob", "BOB", false);
  ASSERT_TRUE(scene.gameState.inventory.apply(vantrel::test::j(R"({"items":[
      {"slot":15,"codeName":"ITEM_SCROLL"},{"slot":20,"codeName":"ITEM_SCROLL"}]})")));

  scene.bindFlows();
  EXPECT_EQ(scene.gameState.chat.chatBlocks, (std::vector<std::string>{"alice", "  bob", "Carol"}));

  const vantrel::game::ChatCommandEnv env = scene.chatCommandEnv();
  EXPECT_EQ(env.findPlayerId("BOB"), 11u);
  EXPECT_EQ(env.findPlayerId("nobody"), 0u);

  uint32_t id = 0;
  std::string kind;
  scene.combat.targetId = 11;
  ASSERT_TRUE(env.currentTarget(id, kind));
  EXPECT_EQ(id, 11u);
  EXPECT_EQ(kind, "player");
  scene.combat.targetId = 1;  // the own character
  id = 0;
  EXPECT_FALSE(env.currentTarget(id, kind));
  EXPECT_EQ(id, 0u);

  scene.gameState.pending.clear();
  EXPECT_TRUE(env.useItemByCode("ITEM_SCROLL"));
  ASSERT_EQ(scene.gameState.pending.size(), 1u);
  EXPECT_EQ(scene.gameState.pending[0].code, vantrel::game::intents::code::UseItemIntent);
  EXPECT_EQ(vantrel::test::j(scene.gameState.pending[0].json).find("slot")->asInt64(), 15);
  EXPECT_FALSE(env.useItemByCode("ITEM_NONE"));
  EXPECT_EQ(scene.gameState.pending.size(), 1u);
}
