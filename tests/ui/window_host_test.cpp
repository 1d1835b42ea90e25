// The window host's services: texts, queued requests, feature configurations,
// item names (host and facade), quest target names and the confirmation
// queue with the least confirmation window.
#include <gtest/gtest.h>

#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/data/npc_names.h"
#include "game/data/packs.h"
#include "game/model/events/flow_models.h"
#include "game/state/game_state.h"
#include "game/text/string_table.h"
#include "rml/log.h"
#include "ui/src/system/ui_system.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/windows/confirm_window.h"
#include "window_fixture.h"

namespace vantrel::ui::test {
namespace {

std::shared_ptr<game::StringTable> hostTextTable(
    const std::vector<std::pair<std::string, std::string>>& texts) {
  auto table = std::make_shared<game::StringTable>();
  const std::vector<uint8_t> pack = game::encodeStringPack(texts);
  EXPECT_TRUE(table->loadBytes(pack.data(), pack.size()));
  return table;
}

// A catalog and names table held together, from rows.
struct HostItemTables {
  explicit HostItemTables(const std::vector<game::CatalogItemRow>& items,
                          const std::vector<std::string>& names) {
    game::CatalogSource source;
    source.items = items;
    auto catalogBytes = std::make_shared<std::vector<uint8_t>>(game::encodeCatalogPack(source));
    EXPECT_TRUE(catalog.take(catalogBytes, catalogBytes->data(), catalogBytes->size()));
    auto nameBytes = std::make_shared<std::vector<uint8_t>>(game::encodeNamePack(names));
    EXPECT_TRUE(nameTable.take(nameBytes, nameBytes->data(), nameBytes->size()));
  }
  game::GameCatalog catalog;
  game::NameTable nameTable;
};

game::CatalogItemRow hostItemRow(uint32_t id, const std::string& code, int32_t nameIndex) {
  game::CatalogItemRow row;
  row.id = id;
  row.codeName = code;
  row.nameIndex = nameIndex;
  return row;
}

TEST(WindowHostServices, TextsIntentsAndFeatureConfigurations) {
  WindowHost host;
  EXPECT_EQ(host.text("menu.close", "Close"), "Close");  // no table
  const auto strings = hostTextTable({{"menu.close", "Schliessen"}});
  host.strings = strings.get();
  EXPECT_EQ(host.text("menu.close", "Close"), "Schliessen");
  EXPECT_EQ(host.text("menu.other", "Other"), "Other");

  const auto gameTexts = hostTextTable({{"", "consulted"}, {"Sword", "Schwert"}});
  host.gameTexts = gameTexts.get();
  EXPECT_EQ(host.gameText(""), "");
  EXPECT_EQ(host.gameText("Sword"), "Schwert");
  EXPECT_EQ(host.gameText("Shield"), "Shield");

  game::FlowModels flows;
  game::Intent none{0, "{\"a\":1}"};
  queueIntent(flows, std::move(none));
  EXPECT_TRUE(flows.outgoingIntents.empty());
  EXPECT_TRUE(none.json.empty());  // consumed either way
  queueIntent(flows, game::Intent{0x42, "{}"});
  queueIntent(flows, game::Intent{0x34, "{}"});
  ASSERT_EQ(flows.outgoingIntents.size(), 2u);
  EXPECT_EQ(flows.outgoingIntents[1].code, 0x34);

  flows.activityStore.slots[10].value = net::Json(true);
  EXPECT_EQ(featureConfig(&flows, 10), nullptr);  // data, but the flag is clear
  flows.activityStore.slots[10].set = true;
  EXPECT_EQ(featureConfig(&flows, 10), &flows.activityStore.slots[10].value);
  EXPECT_EQ(featureConfig(&flows, 16), nullptr);
  EXPECT_EQ(featureConfig(&flows, 255), nullptr);
  EXPECT_EQ(featureConfig(nullptr, 10), nullptr);
}

TEST(WindowHostServices, ItemNamesByHostAndFacade) {
  HostItemTables tables({hostItemRow(1, "ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL", 0),
                         hostItemRow(2, "ITEM_CUSTOM_VESK_CARD_1000", 1),
                         hostItemRow(3, "ITEM_SWORD_BASIC", 2), hostItemRow(4, "ITEM_SWORD_A", 3),
                         hostItemRow(5, "ITEM_PLAIN", -1), hostItemRow(6, "ITEM_CUSTOM_SKILL_RESET", 1)},
                        {"Capsule from the table", "card placeholder", "Basic Sword", "Sword of A"});
  game::GameState game;
  game.catalog = &tables.catalog;
  WindowHost host;
  host.game = &game;
  host.names = &tables.nameTable;

  struct Case {
    const char* code;
    std::string want;
  } hostCases[] = {
      {"ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL", "Character Capsule"},
      {"ITEM_CUSTOM_VESK_CARD_1000", "Vesk Card 1,000"},
      {"ITEM_SWORD_BASIC", "Basic Sword"},
      {"ITEM_PLAIN", "ITEM_PLAIN"},  // no name index: the code
  };
  for (const Case& c : hostCases)
    EXPECT_EQ(host.itemName(*tables.catalog.itemByCodeName(c.code)), c.want) << c.code;
  // The "_A" form wins over the basic code's own name; unknown codes stay.
  EXPECT_EQ(host.basicItemName("ITEM_SWORD_BASIC"), "Sword of A");
  EXPECT_EQ(host.basicItemName("ITEM_NOWHERE_BASIC"), "ITEM_NOWHERE_BASIC");
  host.game = nullptr;
  EXPECT_EQ(host.basicItemName("ITEM_SWORD_BASIC"), "ITEM_SWORD_BASIC");

  // The facade: the code before a game is attached, even for the table's codes.
  UiSystem ui;
  EXPECT_EQ(ui.itemNameByCode("ITEM_CUSTOM_SKILL_RESET"), "ITEM_CUSTOM_SKILL_RESET");
  ui.impl().game = &game;
  ui.impl().host.names = &tables.nameTable;
  ui.impl().attached = true;
  const auto strings = hostTextTable({{"veskcard.name", "{n} Vesk"}, {"skillreset.name", "skillreset.name"}});
  ui.impl().strings = strings;
  EXPECT_EQ(ui.itemNameByCode("ITEM_EVENT_CHAR_SKIN_CHANGE_SCROLL"),
            "Capsule from the table");  // no capsule row
  EXPECT_EQ(ui.itemNameByCode("ITEM_CUSTOM_VESK_CARD_1000"), "1,000 Vesk");
  EXPECT_EQ(ui.itemNameByCode("ITEM_CUSTOM_SKILL_RESET"), "Skill Reset Scroll");  // equal to the key: missing
  EXPECT_EQ(ui.itemNameByCode("ITEM_CUSTOM_GUILD_RENAME"), "Guild Name Change");
  EXPECT_EQ(ui.itemNameByCode("ITEM_PLAIN"), "ITEM_PLAIN");
  EXPECT_EQ(ui.itemNameByCode("ITEM_UNKNOWN"), "ITEM_UNKNOWN");
}

TEST(WindowHostServices, QuestTargetsListedOnceWithDisplayNames) {
  game::QuestDefinition quest;
  quest.objectives.resize(2);
  quest.objectives[0].type = "kill";
  quest.objectives[0].targets = {"MOB_WOLF", "MOB_BEAR", "MOB_WOLF"};
  quest.objectives[1].type = "kill";
  quest.objectives[1].targets = {"MOB_BEAR"};
  game::QuestState progress;
  progress.step = 0;
  game::GameState game;
  WindowHost host;
  host.game = &game;
  EXPECT_EQ(host.questTargetNames(quest, progress), "MOB_WOLF, MOB_BEAR");  // no NPC table: codes
  game::NpcNameTable names;
  ASSERT_TRUE(names.parse(R"({"7":["MOB_WOLF","Grey Wolf"],"8":["MOB_BEAR",""]})"));
  game.npcTalk.names = &names;
  EXPECT_EQ(host.questTargetNames(quest, progress), "Grey Wolf, MOB_BEAR");
  // A step past the list: the quest's own targets, each once.
  progress.step = 5;
  EXPECT_EQ(host.questTargetNames(quest, progress), "Grey Wolf, MOB_BEAR");
  quest.objectives.clear();
  EXPECT_EQ(host.questTargetNames(quest, progress), "");
}

// --- confirmation queue

ConfirmRequest hostQuestion(const std::string& text) {
  ConfirmRequest r;
  r.text = text;
  return r;
}

TEST(ConfirmationQueue, DuplicatesAreRefusedUnlessExempt) {
  struct Case {
    const char* title;
    std::function<ConfirmRequest()> first;
    std::function<ConfirmRequest()> second;
    bool secondQueued;
  } cases[] = {
      {"the same untagged question", [] { return hostQuestion("Leave?"); },
       [] { return hostQuestion("Leave?"); }, false},
      {"asked always, twice",
       [] {
         ConfirmRequest r = hostQuestion("Leave?");
         r.allowDuplicate = true;
         return r;
       },
       [] {
         ConfirmRequest r = hostQuestion("Leave?");
         r.allowDuplicate = true;
         return r;
       },
       true},
      {"choices are part of the key",
       [] {
         ConfirmRequest r = hostQuestion("Pick");
         r.kind = 1;
         r.options = {"a", "b"};
         return r;
       },
       [] {
         ConfirmRequest r = hostQuestion("Pick");
         r.kind = 1;
         r.options = {"a", "c"};
         return r;
       },
       true},
      {"only the callbacks differ",
       [] {
         ConfirmRequest r = hostQuestion("Drop?");
         r.onAnswer = [](bool) {};
         return r;
       },
       [] {
         ConfirmRequest r = hostQuestion("Drop?");
         r.onAnswer = [](bool) { std::abort(); };
         return r;
       },
       false},
      {"an explicit key matches whatever the text",
       [] {
         ConfirmRequest r = hostQuestion("one");
         r.key = "k";
         return r;
       },
       [] {
         ConfirmRequest r = hostQuestion("two");
         r.key = "k";
         return r;
       },
       false},
      {"a tagged request beside an equal untagged one", [] { return hostQuestion("Join?"); },
       [] {
         ConfirmRequest r = hostQuestion("Join?");
         r.tag = 7;
         return r;
       },
       true},
      {"a world-bound question beside an equal plain one", [] { return hostQuestion("Revive?"); },
       [] {
         ConfirmRequest r = hostQuestion("Revive?");
         r.allowDuplicate = true;
         return r;
       },
       true},
      {"different confirm labels",
       [] {
         ConfirmRequest r = hostQuestion("Item");
         r.okText = "Drop";
         return r;
       },
       [] {
         ConfirmRequest r = hostQuestion("Item");
         r.okText = "Sell";
         return r;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WindowHost host;
    EXPECT_TRUE(host.pushConfirm(c.first()));
    EXPECT_EQ(host.pushConfirm(c.second()), c.secondQueued);
    EXPECT_EQ(host.confirmQueue.size(), c.secondQueued ? 2u : 1u);
  }

  ConfirmRequest list = hostQuestion("Q");
  list.kind = 1;
  list.okText = "ok";
  list.cancelText = "End conversation.";
  list.detailLabel = "d";
  list.options = {"x", "y"};
  EXPECT_EQ(list.dedupeKey(), std::string("1\x1FQ\x1Fok\x1F"
                                          "End conversation.\x1F"
                                          "d\x1Ex\x1Ey"));
}

TEST(ConfirmationQueue, TheQueueIsBoundedWithOneLogLinePerBurst) {
  LogCapture log;
  WindowHost host;
  for (int i = 0; i < 128; ++i) {
    ConfirmRequest r = hostQuestion("q" + std::to_string(i));
    ASSERT_TRUE(host.pushConfirm(std::move(r)));
  }
  EXPECT_FALSE(host.pushConfirm(hostQuestion("one too many")));
  EXPECT_FALSE(host.pushConfirm(hostQuestion("and another")));
  EXPECT_EQ(host.confirmQueue.size(), 128u);
  EXPECT_EQ(log.count("confirmation queue full"), 1u);
  host.confirmQueue.pop_front();
  EXPECT_TRUE(host.pushConfirm(hostQuestion("room again")));
  EXPECT_FALSE(host.pushConfirm(hostQuestion("full again")));
  EXPECT_EQ(log.count("confirmation queue full"), 2u);
}

class ConfirmWindowTest : public WindowEngineTest {
 protected:
  void SetUp() override {
    WindowEngineTest::SetUp();
    writeDocument("windows/prompt.rml",
                  "<div id='cf-text'/><div id='cf-list'/><div id='cf-ok'/><div id='cf-no'/>");
  }
};

TEST_F(ConfirmWindowTest, AnswersTheFrontAndExpiresWhereverItWaits) {
  ConfirmWindow window(&host);
  ASSERT_TRUE(window.ensureLoaded());
  std::vector<std::string> answers;
  auto ask = [&](const std::string& text, double expiresAt) {
    ConfirmRequest r = hostQuestion(text);
    r.expiresAt = expiresAt;
    r.onAnswer = [&answers, text](bool yes) { answers.push_back(text + (yes ? " yes" : " no")); };
    host.pushConfirm(std::move(r));
  };
  ask("first", 0);
  ask("second", 5000);
  ask("third", 0);
  window.show();
  EXPECT_EQ(window.document->GetElementById("cf-text")->GetInnerRML(), "first");
  EXPECT_EQ(window.document->GetElementById("cf-ok")->GetInnerRML(), "Yes");

  host.nowMs = 5000;  // the second expires while the first is shown
  window.refresh(false);
  EXPECT_EQ(answers, (std::vector<std::string>{"second no"}));
  EXPECT_TRUE(window.action("cf:yes:0", nullptr));
  window.refresh(false);
  EXPECT_EQ(window.document->GetElementById("cf-text")->GetInnerRML(), "third");
  EXPECT_TRUE(window.action("cf:no:0", nullptr));
  EXPECT_EQ(answers, (std::vector<std::string>{"second no", "first yes", "third no"}));
  EXPECT_FALSE(window.open);  // nothing left to ask

  // A list: a pick answers its index, "cf:ok:0" leaves it with -1.
  std::vector<int> picks;
  for (int i = 0; i < 2; ++i) {
    ConfirmRequest r = hostQuestion("choose " + std::to_string(i));
    r.kind = 1;
    r.options = {"a", "b"};
    r.onPick = [&picks](int index) { picks.push_back(index); };
    host.pushConfirm(std::move(r));
  }
  window.show();
  EXPECT_NE(window.document->GetElementById("cf-list")->GetInnerRML().find("cf:pick:1"), std::string::npos);
  EXPECT_TRUE(window.action("cf:pick:9", nullptr));  // no such choice: stays
  EXPECT_TRUE(window.action("cf:pick:1", nullptr));
  EXPECT_TRUE(window.action("cf:ok:0", nullptr));
  EXPECT_EQ(picks, (std::vector<int>{1, -1}));

  // A text box is left by "cf:no:0"; other verbs are not the window's.
  ConfirmRequest text = hostQuestion("Say");
  text.kind = 2;
  host.pushConfirm(std::move(text));
  EXPECT_FALSE(window.action("bag:use:1", nullptr));
  EXPECT_TRUE(window.action("cf:yes:0", nullptr));
  EXPECT_EQ(host.confirmQueue.size(), 1u);
  EXPECT_TRUE(window.action("cf:no:0", nullptr));
  EXPECT_TRUE(host.confirmQueue.empty());
}

}  // namespace
}  // namespace vantrel::ui::test
