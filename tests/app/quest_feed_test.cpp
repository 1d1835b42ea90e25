// The loot, reward and quest feed: loot results announced once per operation
// id, the gold pattern, quest transitions, expiries and reward lines.
#include "app/world/feedback/quest_feed.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "tests/support/world_feedback_builders.h"

using namespace vantrel_app;
using vantrel::test::inventoryChangedText;
using vantrel::test::questChangedText;

namespace {

// A feed with every hook recorded and a small catalogue.
struct QuestFeedRig {
  QuestFeed feed;
  std::vector<SysLine> lines;
  std::vector<std::string> hud;
  std::vector<std::string> quest;
  std::vector<std::string> sounds;
  std::map<std::string, int> limits = {{"ITEM_CH_SWORD_01", 1}, {"ITEM_ETC_HP_POTION_01", 50}};
  std::map<int64_t, std::string> names = {{7, "Wolf Hunt"}};
  std::map<std::string, std::string> texts = {{"UIIT_STT_QUEST_END", "completed"},
                                              {"UIIT_STT_QUEST_LIST", "Quest list"}};
  std::vector<QuestStatus> before;

  QuestFeedRig() {
    feed.sysLine = [this](const SysLine& line) { lines.push_back(line); };
    feed.hudNotice = [this](const std::string& t) { hud.push_back(t); };
    feed.questNotice = [this](const std::string& t) { quest.push_back(t); };
    feed.playSound = [this](const char* name) { sounds.emplace_back(name); };
    feed.itemName = [](const std::string& code) { return code == "ITEM_CH_SWORD_01" ? "Sword" : ""; };
    feed.stackLimit = [this](const std::string& code) {
      auto it = limits.find(code);
      return it == limits.end() ? 0 : it->second;
    };
    feed.questName = [this](int64_t id) {
      auto it = names.find(id);
      return it == names.end() ? std::string() : it->second;
    };
    feed.text = [this](const char* key) {
      auto it = texts.find(key);
      return it == texts.end() ? std::string() : it->second;
    };
    feed.questStatuses = [this] { return before; };
  }
  bool loot(const std::string& op, const std::string& code, int64_t quantity,
            const std::string& result = "applied") {
    return feed.handle(kInventoryChangedCode, inventoryChangedText(op, code, quantity, result));
  }
};

TEST(QuestFeedLoot, LinesByCodeAndResult) {
  struct Case {
    const char* name;
    const char* code;
    int64_t quantity;
    const char* result;
    std::vector<SysLine> expected;
  };
  const Case cases[] = {
      {"gold", "ITEM_ETC_GOLD_01", 1500, "applied", {{"UIIT_MSG_STATE_GAIN_GOLD", {"1500"}}}},
      {"duplicate of a new id", "ITEM_ETC_GOLD_01", 3, "duplicate", {{"UIIT_MSG_STATE_GAIN_GOLD", {"3"}}}},
      // The catalogue does not know it, but the gold prefix lets it through;
      // the pattern then calls it an item.
      {"letters after the gold prefix",
       "ITEM_ETC_GOLD_A",
       5,
       "applied",
       {{"UIIT_MSG_STATE_GET_ITEM_NONEXPENDABLE", {"ITEM_ETC_GOLD_A"}}}},
      {"stackable",
       "ITEM_ETC_HP_POTION_01",
       3,
       "applied",
       {{"UIIT_MSG_STATE_GET_ITEM_EXPENDABLE", {"ITEM_ETC_HP_POTION_01", "3"}}}},
      {"not stackable",
       "ITEM_CH_SWORD_01",
       4,
       "applied",
       {{"UIIT_MSG_STATE_GET_ITEM_NONEXPENDABLE", {"Sword"}}}},
      {"unknown item", "ITEM_NOT_IN_CATALOGUE", 1, "applied", {}},
      {"refused", "ITEM_CH_SWORD_01", 1, "rejected", {}},
      {"no quantity", "ITEM_CH_SWORD_01", 0, "applied", {}},
  };
  for (const Case& c : cases) {
    QuestFeedRig rig;
    EXPECT_TRUE(rig.loot("op", c.code, c.quantity, c.result)) << c.name;
    EXPECT_EQ(rig.lines, c.expected) << c.name;
  }
}

TEST(QuestFeedLoot, EachOperationOnceWithin256) {
  QuestFeedRig rig;
  rig.loot("op-0", "ITEM_ETC_GOLD_01", 10);
  rig.loot("op-0", "ITEM_ETC_GOLD_01", 10);
  EXPECT_EQ(rig.lines.size(), 1u);
  for (int i = 1; i <= 255; ++i) rig.loot("op-" + std::to_string(i), "ITEM_ETC_GOLD_01", 1);
  rig.loot("op-0", "ITEM_ETC_GOLD_01", 10);  // 255 others: still remembered
  EXPECT_EQ(rig.lines.size(), 256u);
  rig.loot("op-256", "ITEM_ETC_GOLD_01", 1);  // the 256th other pushes op-0 out
  rig.loot("op-0", "ITEM_ETC_GOLD_01", 10);
  EXPECT_EQ(rig.lines.size(), 258u);
  EXPECT_EQ(rig.lines.back().args, std::vector<std::string>{"10"});
}

TEST(QuestFeedLoot, UnknownItemsAreNotRememberedAndGoldNeedsNoCatalogue) {
  QuestFeedRig rig;
  rig.limits["ITEM_ETC_GOLD_02"] = 0;  // the catalogue does not list gold
  rig.loot("gold", "ITEM_ETC_GOLD_02", 7);
  EXPECT_EQ(rig.lines, (std::vector<SysLine>{{"UIIT_MSG_STATE_GAIN_GOLD", {"7"}}}));
  rig.lines.clear();
  rig.loot("later", "ITEM_NEW", 1);
  EXPECT_TRUE(rig.lines.empty());
  EXPECT_FALSE(rig.feed.ledger.remembers("later"));
  rig.limits["ITEM_NEW"] = 1;  // the catalogue learns it: the same id is announced
  rig.loot("later", "ITEM_NEW", 1);
  EXPECT_EQ(rig.lines.size(), 1u);

  // Without hooks, the line is still counted and the id remembered.
  QuestFeed bare;
  EXPECT_TRUE(bare.handle(kInventoryChangedCode, inventoryChangedText("x", "ITEM_ANY", 2)));
  EXPECT_TRUE(bare.ledger.remembers("x"));
}

TEST(QuestFeedLoot, CodesAndBodiesFromTheServer) {
  QuestFeedRig rig;
  EXPECT_FALSE(rig.feed.handle(0x8032, inventoryChangedText("a", "ITEM_ETC_GOLD_01", 1)));
  EXPECT_TRUE(rig.feed.handle(kInventoryChangedCode, "not json"));
  EXPECT_TRUE(rig.feed.handle(kQuestChangedCode, "[1,2]"));
  // A quantity that is not integral, or not a number, is no quantity.
  EXPECT_TRUE(rig.feed.handle(
      kInventoryChangedCode,
      R"({"operationId":"f","result":"applied","codeName":"ITEM_ETC_GOLD_1","quantity":2.5})"));
  EXPECT_TRUE(rig.feed.handle(
      kInventoryChangedCode,
      R"({"operationId":"g","result":"applied","codeName":"ITEM_ETC_GOLD_1","quantity":"9"})"));
  EXPECT_TRUE(rig.lines.empty());
  // A 60 KB code name neither crashes nor counts as gold.
  const std::string huge = "ITEM_ETC_GOLD_" + std::string(60 * 1024, '1') + "x";
  EXPECT_TRUE(rig.loot("big", huge, 1));
  ASSERT_EQ(rig.lines.size(), 1u);
  EXPECT_EQ(rig.lines[0].key, "UIIT_MSG_STATE_GET_ITEM_NONEXPENDABLE");
  EXPECT_TRUE(isGoldCode("ITEM_ETC_GOLD_" + std::string(60 * 1024, '9')));
}

TEST(QuestFeedLoot, GoldPatternMatchesTheRegularExpression) {
  const std::regex gold("^ITEM_ETC_GOLD_[0-9]+$");
  for (const char* code :
       {"ITEM_ETC_GOLD_", "ITEM_ETC_GOLD_0", "ITEM_ETC_GOLD_01", "ITEM_ETC_GOLD_01 ", "ITEM_ETC_GOLD_1a",
        "item_etc_gold_1", "xITEM_ETC_GOLD_1", "ITEM_ETC_GOLD_\xd9\xa3", "ITEM_ETC_GOLD_-1", ""}) {
    EXPECT_EQ(isGoldCode(code), std::regex_match(code, gold)) << code;
  }
}

TEST(QuestFeedCounts, NormalizeAndLines) {
  const std::pair<const char*, const char*> counts[] = {
      {"007", "7"}, {"0", ""}, {"000", ""}, {" 25 ", "25"}, {"1,200", "1,200"}, {"\t", ""}, {"-5", "-5"}};
  for (const auto& [in, out] : counts) EXPECT_EQ(normalizeCount(in), out) << in;

  QuestFeedRig rig;
  expLines(rig.feed, "000", " 12 ");
  loseExpLine(rig.feed, "0040");
  loseExpLine(rig.feed, "0");
  EXPECT_EQ(rig.lines, (std::vector<SysLine>{{"UIIT_MSG_STATE_GET_SKILL_EXP", {"12"}},
                                             {"UIIT_MSG_STATE_LOSE_EXP", {"40"}}}));

  EXPECT_EQ(questLine("", -3, "done  "), "Quest -3 done");
  EXPECT_EQ(questLine("Wolf Hunt", 7, ""), "Wolf Hunt");
}

TEST(QuestFeedQuests, TransitionsSoundAndLines) {
  struct Case {
    const char* name;
    std::vector<QuestStatus> before;
    std::vector<QuestStatus> after;
    std::vector<int64_t> ready;
    std::vector<int64_t> completed;
  };
  const Case cases[] = {
      {"active to ready", {{7, "active"}}, {{7, "ready"}}, {7}, {}},
      {"ready stays ready", {{7, "ready"}}, {{7, "ready"}}, {}, {}},
      {"first seen ready", {}, {{7, "ready"}}, {7}, {}},
      {"ready to completed", {{7, "ready"}}, {{7, "completed"}}, {}, {7}},
      {"first seen completed", {}, {{7, "completed"}}, {}, {}},
      {"the last earlier entry counts", {{7, "ready"}, {7, "active"}}, {{7, "ready"}}, {7}, {}},
  };
  for (const Case& c : cases) {
    const QuestTransitions t = questTransitions(c.before, c.after);
    EXPECT_EQ(t.ready, c.ready) << c.name;
    EXPECT_EQ(t.completed, c.completed) << c.name;
  }

  QuestFeedRig rig;
  rig.before = {{7, "active"}, {9, "ready"}};
  rig.feed.handle(kQuestChangedCode,
                  questChangedText({{{7, "ready"}, {9, "completed"}}, {}, false, {}, {}, {}, {}}));
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"SND_QUEST_END"});
  EXPECT_EQ(rig.quest, (std::vector<std::string>{"Wolf Hunt completed", "Quest 9 completed"}));
  EXPECT_TRUE(rig.hud.empty());

  rig.sounds.clear();
  rig.quest.clear();
  rig.before = {{7, "ready"}};
  rig.feed.handle(kQuestChangedCode, questChangedText({{{7, "completed"}}, {}, false, {}, {}, {}, {}}));
  EXPECT_TRUE(rig.sounds.empty());
  EXPECT_EQ(rig.quest, std::vector<std::string>{"Wolf Hunt completed"});
}

TEST(QuestFeedQuests, ExpiriesWithAndWithoutTexts) {
  QuestFeedRig rig;
  rig.feed.handle(kQuestChangedCode, R"({"expired":[42,"x",7]})");
  const std::vector<std::string> expected = {"Quest 42: Time limit exceeded. The quest was cancelled.",
                                             "Wolf Hunt: Time limit exceeded. The quest was cancelled."};
  EXPECT_EQ(rig.quest, expected);
  EXPECT_EQ(rig.hud, expected);

  rig.texts["quest.expired"] = "Expired.";
  rig.quest.clear();
  rig.feed.handle(kQuestChangedCode, R"({"expired":[42]})");
  EXPECT_EQ(rig.quest, std::vector<std::string>{"Quest 42: Expired."});
}

TEST(QuestFeedQuests, RewardLinesAndSummary) {
  using vantrel::net::Json;
  QuestFeedRig rig;
  rig.feed.handle(
      kQuestChangedCode,
      questChangedText({{},
                        {},
                        true,
                        Json(" 25 "),
                        Json(int64_t{0}),
                        Json(1200.6),
                        {{"ITEM_ETC_HP_POTION_01", 5}, {"ITEM_UNKNOWN", 1}, {"ITEM_CH_SWORD_01", 2}}}));
  EXPECT_EQ(rig.lines,
            (std::vector<SysLine>{{"UIIT_MSG_STATE_GAIN_EXP", {"25"}},
                                  {"UIIT_MSG_STATE_GAIN_GOLD", {"1201"}},
                                  {"UIIT_MSG_STATE_GET_ITEM_EXPENDABLE", {"ITEM_ETC_HP_POTION_01", "5"}},
                                  {"UIIT_MSG_STATE_GET_ITEM_NONEXPENDABLE", {"Sword"}}}));
  EXPECT_EQ(rig.hud, std::vector<std::string>{"Quest list completed"});

  // No texts and no catalogue: the lines still go out, the summary does not.
  QuestFeedRig bare;
  bare.feed.text = nullptr;
  bare.feed.stackLimit = nullptr;
  bare.feed.itemName = nullptr;
  bare.feed.handle(kQuestChangedCode,
                   questChangedText({{}, {}, true, Json("000"), Json("3"), Json("0"), {{"ITEM_ANY", 4}}}));
  EXPECT_EQ(bare.lines, (std::vector<SysLine>{{"UIIT_MSG_STATE_GET_SKILL_EXP", {"3"}},
                                              {"UIIT_MSG_STATE_GET_ITEM_NONEXPENDABLE", {"ITEM_ANY"}}}));
  EXPECT_TRUE(bare.hud.empty());
}

}  // namespace
