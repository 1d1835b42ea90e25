// The quest catalog ("/quests.json"), the quest log the server's messages
// fill, and the four quest requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/data/quest_catalog.h"
#include "game/data/quest_log.h"
#include "game/data/quest_requests.h"
#include "game/state/game_state.h"
#include "game/text/formatting.h"
#include "game_packs.h"

namespace vantrel::game {
namespace {

using net::Json;

Json j(const std::string& text) {
  auto parsed = Json::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Json();
}

QuestCatalog catalogOf(const std::string& json) {
  QuestCatalog catalog;
  EXPECT_TRUE(catalog.parse(json)) << json;
  return catalog;
}

// ---- catalog ----

TEST(QuestCatalog, DefaultsAndValueRules) {
  const QuestCatalog catalog = catalogOf(R"([
    {"i":7,"c":"QNO_A"},
    {"i":8,"c":"QNO_B","t":"Bee","l":20},
    {"i":9,"l":20.9,"rl":25,"al":-3.7,"rt":1,"c":5,"ct":"x","d":"text"},
    {"i":3e9,"l":1e300,"rl":-1e300,"si":"7","rt":true,"np":["NPC_A"],"rw":"gold","d":{"l":["x"],"r":{"k":2}}},
    {"i":1e20,"ob":[{"ty":"talk","tg":[1,"NPC_X",null,"NPC_Y"],"rq":4.5},"oops"],
     "rq":["QNO_A",2],"ra":"QNO_B","om":"parallel-bitset",
     "np":{"a":["NPC_A"],"v":"NPC_V","c":["NPC_C"]},
     "rw":{"g":12345678901234,"e":-5,"se":1.9,"s":"3","sc":2,"cc":"yes",
           "it":[{"c":"ITEM_A"},{"c":"ITEM_B","q":3,"r":"EUR"},7]},
     "sp":"timed-item-mutation","ts":99}
  ])");
  ASSERT_EQ(catalog.definitions().size(), 5u);

  const QuestDefinition* a = catalog.find(7);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, "QNO_A");  // no title: the code
  EXPECT_EQ(a->level, 0);
  EXPECT_EQ(a->requiredLevel, 0);
  EXPECT_TRUE(a->objectives.empty());
  EXPECT_TRUE(a->rewardItems.empty());
  EXPECT_EQ(catalog.find(8)->requiredLevel, 20);  // defaults to the level

  const QuestDefinition* c = catalog.find(9);
  EXPECT_EQ(c->level, 20);  // truncated toward zero
  EXPECT_EQ(c->requiredLevel, 25);
  EXPECT_EQ(c->completionLimit, -3);
  EXPECT_FALSE(c->resetsDaily);  // only a JSON boolean counts
  EXPECT_EQ(c->code, "");
  EXPECT_EQ(c->title, "");

  const QuestDefinition* d = catalog.find(3000000000u);  // beyond int32, within uint32
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->level, INT32_MAX);  // saturated, never undefined
  EXPECT_EQ(d->requiredLevel, INT32_MIN);
  EXPECT_EQ(d->specialValue, 0);
  EXPECT_TRUE(d->resetsDaily);
  EXPECT_TRUE(d->offerNpcs.empty());  // "np" is no object: ignored
  EXPECT_EQ(d->gold, 0u);
  EXPECT_TRUE(d->dialogTexts.empty());  // "d"."l" is no object: ignored, the rest of "d" is read
  EXPECT_EQ(d->dialogIndex.at("k"), 2);

  const QuestDefinition* e = catalog.find(4294967295u);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->objectives.size(), 2u);  // an element that is no object reads as defaults
  EXPECT_EQ(e->objectives[0].targets, (std::vector<std::string>{"NPC_X", "NPC_Y"}));
  EXPECT_EQ(e->objectives[0].required, 4);
  EXPECT_EQ(e->objectives[1].type, "");
  EXPECT_EQ(e->requiresAll, (std::vector<std::string>{"QNO_A"}));
  EXPECT_TRUE(e->requiresAny.empty());
  EXPECT_EQ(e->offerNpcs, (std::vector<std::string>{"NPC_A"}));
  EXPECT_TRUE(e->progressNpcs.empty());
  EXPECT_EQ(e->completeNpcs, (std::vector<std::string>{"NPC_C"}));
  EXPECT_EQ(e->gold, 12345678901234u);
  EXPECT_EQ(e->exp, 0u);
  EXPECT_EQ(e->spExp, 1u);
  EXPECT_EQ(e->sp, 0u);
  EXPECT_EQ(e->choiceCount, 2);
  EXPECT_FALSE(e->raceFiltered);
  ASSERT_EQ(e->rewardItems.size(), 3u);
  EXPECT_EQ(e->rewardItems[0].count, 1);  // no "q"
  EXPECT_EQ(e->rewardItems[1].count, 3);
  EXPECT_EQ(e->rewardItems[1].race, "EUR");
  EXPECT_EQ(e->special, "timed-item-mutation");
  EXPECT_EQ(e->ts, 99);
}

TEST(QuestCatalog, DroppedDefinitionsAndRepeatedIds) {
  const QuestCatalog catalog = catalogOf(R"([{"c":"NO_ID"},{"i":0,"c":"ZERO"},"text",{"i":-4,"c":"NEGATIVE"},
    {"i":5,"c":"QNO_FIRST"},{"i":6,"c":"QNO_FIRST"},{"i":5,"c":"QNO_LATER"}])");
  EXPECT_EQ(catalog.definitions().size(), 3u);
  EXPECT_EQ(catalog.find(5)->code, "QNO_LATER");
  EXPECT_EQ(catalog.findByCode("QNO_FIRST")->id, 5u);  // first in file order
  EXPECT_EQ(catalog.findByCode("ZERO"), nullptr);
  EXPECT_EQ(catalog.find(0), nullptr);

  QuestCatalog other = catalogOf(R"([{"i":1}])");
  for (const char* bad : {R"({"i":1})", R"([{"c":"NO_ID"}])", "[", ""}) {
    EXPECT_FALSE(other.parse(bad)) << bad;
    EXPECT_TRUE(other.definitions().empty()) << bad;
    EXPECT_EQ(other.find(1), nullptr) << bad;
  }

  test::TempDir dir;
  QuestCatalog loaded = catalogOf(R"([{"i":1}])");
  EXPECT_FALSE(loaded.load((dir.path / "missing.json").string()));
  EXPECT_NE(loaded.find(1), nullptr);  // a missing file changes nothing
  const std::string text = R"([{"i":2,"c":"QNO_FILE"}])";
  ASSERT_TRUE(loaded.load(dir.file("quests.json", test::Bytes(text.begin(), text.end()))));
  EXPECT_EQ(loaded.find(2)->code, "QNO_FILE");
  EXPECT_EQ(loaded.find(1), nullptr);
}

TEST(QuestCatalog, LocalizeTranslatesFromTheOriginals) {
  QuestCatalog catalog = catalogOf(R"([{"i":1,"c":"QNO_A","t":"Title","ct":"Progress","n":"","m":"Text",
    "ob":[{"tx":"Go"},{"tx":""}]},{"i":2,"c":"QNO_B"}])");
  const auto bang = [](std::string_view text) { return std::string(text) + "!"; };
  catalog.localize(bang);
  catalog.localize(bang);
  const QuestDefinition* a = catalog.find(1);
  EXPECT_EQ(a->title, "Title!");
  EXPECT_EQ(a->progressText, "Progress!");
  EXPECT_EQ(a->hint, "");  // empty stays empty
  EXPECT_EQ(a->description, "Text!");
  EXPECT_EQ(a->objectives[0].text, "Go!");
  EXPECT_EQ(a->objectives[1].text, "");
  EXPECT_EQ(a->code, "QNO_A");
  EXPECT_EQ(catalog.find(2)->title, "QNO_B!");  // the defaulted title is a text like the others

  catalog.localize([](std::string_view text) { return "fr:" + std::string(text); });
  EXPECT_EQ(catalog.find(1)->title, "fr:Title");
  // A new load records new originals.
  ASSERT_TRUE(catalog.parse(R"([{"i":1,"t":"Fresh"}])"));
  catalog.localize(bang);
  EXPECT_EQ(catalog.find(1)->title, "Fresh!");
}

TEST(QuestCatalog, NpcRolesDialogueAndRewardChoices) {
  const QuestCatalog catalog = catalogOf(R"([
    {"i":1,"c":"Q1","np":{"a":["NPC_A"],"c":["NPC_A"]}},
    {"i":2,"c":"Q2","np":{"v":["NPC_A"]},"ob":[{"ty":"talk","tg":["NPC_B"]}]},
    {"i":3,"c":"Q3","ob":[{"ty":"talk","tg":["NPC_A"]}]},
    {"i":4,"c":"Q4","ob":[{"ty":"deliver","rc":"NPC_A"},{"ty":"kill","tg":["NPC_A"]}]},
    {"i":5,"c":"Q5","ob":[{"ty":"kill","tg":["NPC_A"]}]},
    {"i":6,"c":"Q6","d":{"l":{"0":"Hello","03":"Again","x":"Zero?","4":5},
                         "r":{"start":3,"progress":"2","end":9},
                         "n":{"NPC_A":{"start":-1,"end":0},"NPC_B":7}}},
    {"i":7,"rw":{"sc":1,"cc":true,"it":[{"c":"I_EUR","r":"EUR"},{"c":"I_CHN","r":"CHN"},{"c":"I_ANY"}]}},
    {"i":8,"rw":{"sc":0,"it":[{"c":"I_A"},{"c":"I_B"},{"c":"I_C"}]}},
    {"i":9,"rw":{"sc":1,"cc":false,"it":[{"c":"I_EUR","r":"EUR"},{"c":"I_CHN","r":"CHN"}]}}
  ])");
  const NpcQuestRoles roles = catalog.npcQuestRoles("NPC_A");
  auto ids = [](const std::vector<const QuestDefinition*>& list) {
    std::vector<uint32_t> out;
    for (const QuestDefinition* d : list) out.push_back(d->id);
    return out;
  };
  EXPECT_EQ(ids(roles.offers), (std::vector<uint32_t>{1}));
  EXPECT_EQ(ids(roles.completes), (std::vector<uint32_t>{1}));
  EXPECT_EQ(ids(roles.progress), (std::vector<uint32_t>{2, 3, 4}));  // "kill" targets are no visit

  const QuestDefinition& talk = *catalog.find(6);
  struct Line {
    const char* key;
    const char* npc;
    const char* text;
  } lines[] = {
      {"start", "", "Again"},
      {"start", "NPC_A", "Again"},  // the NPC's -1 falls back to the quest's key
      {"end", "NPC_A", "Zero?"},    // the NPC's 0; line "x" reads as 0 and replaced "0"
      {"end", "", ""},              // line 9 is missing
      {"progress", "", "Zero?"},    // a number that is no number counts 0
      {"start", "NPC_B", "Again"},  // an NPC entry that is no object is left out
      {"missing", "NPC_A", ""},
  };
  for (const Line& l : lines) EXPECT_EQ(questDialogLine(talk, l.key, l.npc), l.text) << l.key << "/" << l.npc;
  EXPECT_EQ(talk.dialogTexts.at(4), "");

  auto codes = [](const std::vector<QuestRewardItem>& items) {
    std::vector<std::string> out;
    for (const QuestRewardItem& i : items) out.push_back(i.code);
    return out;
  };
  EXPECT_EQ(codes(questRewardChoices(*catalog.find(7), "CHN")), (std::vector<std::string>{"I_CHN", "I_ANY"}));
  EXPECT_EQ(codes(questRewardChoices(*catalog.find(7), "EUR")), (std::vector<std::string>{"I_EUR", "I_ANY"}));
  EXPECT_TRUE(questRewardChoices(*catalog.find(8), "CHN").empty());
  EXPECT_EQ(codes(questRewardChoices(*catalog.find(9), "CHN")), (std::vector<std::string>{"I_EUR", "I_CHN"}));
}

// ---- log ----

TEST(QuestLog, ApplyAndReset) {
  QuestLog log;
  log.apply(j(R"({"quests":[{"questId":5,"status":"ready","step":2,"count":3,"completions":1,
      "completedAt":"2024-01-01T00:00:00"},{"questId":6,"status":"active"},{"questId":7},
      {"questId":8,"status":"completed"},{"questId":0,"status":"ready"},{"status":"ready"},
      {"questId":3e9},"junk"],"expired":[1,2.7,"x"],"questOffers":[5]})"));
  ASSERT_EQ(log.states.size(), 5u);
  EXPECT_EQ(log.states[0].status, 1);
  EXPECT_EQ(log.states[0].step, 2);
  EXPECT_EQ(log.states[0].count, 3);
  EXPECT_EQ(log.states[0].completions, 1);
  EXPECT_EQ(log.states[0].completedAt, "2024-01-01T00:00:00");
  EXPECT_EQ(log.states[1].status, 0);
  EXPECT_EQ(log.states[2].status, 0);
  EXPECT_EQ(log.states[3].status, 2);
  ASSERT_NE(log.find(INT32_MAX), nullptr);  // 3e9 saturates, never undefined
  EXPECT_EQ(log.expired, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(log.hasOffers);
  EXPECT_EQ(log.changeCounter, 1);
  EXPECT_EQ(log.activeCount(), 4);

  // Only "expired": the old list goes, the states stay; the counter always moves.
  log.apply(j(R"({"expired":[9]})"));
  EXPECT_EQ(log.expired, (std::vector<int32_t>{9}));
  EXPECT_EQ(log.states.size(), 5u);
  EXPECT_EQ(log.offers, (std::vector<int32_t>{5}));
  log.apply(j(R"({"other":1})"));
  EXPECT_TRUE(log.expired.empty());
  EXPECT_EQ(log.changeCounter, 3);
  for (const char* notObject : {"[1]", "7", "null", R"("quests")"}) log.apply(j(notObject));
  EXPECT_EQ(log.changeCounter, 3);

  log.trackedQuestId = 6;
  log.trackCounter = 4;
  log.lastRefusalMs = 1000;
  log.errorCount = 2;
  log.reset();
  EXPECT_TRUE(log.states.empty());
  EXPECT_TRUE(log.offers.empty());
  EXPECT_FALSE(log.hasOffers);
  EXPECT_EQ(log.trackedQuestId, 0);
  EXPECT_EQ(log.changeCounter, 4);
  EXPECT_EQ(log.trackCounter, 4);
  EXPECT_EQ(log.lastRefusalMs, 1000);
  EXPECT_EQ(log.errorCount, 2);
}

TEST(QuestLog, TrackedOrFirstActive) {
  QuestLog log;
  EXPECT_EQ(log.trackedOrFirstActive(), nullptr);
  log.apply(
      j(R"({"quests":[{"questId":1,"status":"completed"},{"questId":2},{"questId":3,"status":"ready"}]})"));
  EXPECT_EQ(log.trackedOrFirstActive()->questId, 2);
  log.trackedQuestId = 3;
  EXPECT_EQ(log.trackedOrFirstActive()->questId, 3);
  log.trackedQuestId = 1;  // completed: the first active instead
  EXPECT_EQ(log.trackedOrFirstActive()->questId, 2);
}

// 2024-06-15 12:00 UTC; the same instant in any zone within 12 hours of UTC is
// on 15 June.
constexpr double kNowMs = 1718452800000.0;

TEST(QuestLog, Availability) {
  const QuestCatalog catalog = catalogOf(R"([
    {"i":1,"c":"Q_LEVEL","l":10,"rl":15},
    {"i":2,"c":"Q_LIMIT","al":3},
    {"i":3,"c":"Q_UNLIMITED","al":0},
    {"i":4,"c":"Q_DAILY","al":1,"rt":true},
    {"i":5,"c":"Q_NEEDS_ALL","rq":["Q_LIMIT","Q_UNLIMITED"]},
    {"i":6,"c":"Q_NEEDS_ANY","ra":["Q_LEVEL","Q_UNLIMITED"]},
    {"i":7,"c":"Q_RUNNING"}
  ])");
  struct Case {
    const char* name;
    const char* quests;
    uint32_t quest;
    int32_t level;
    bool available;
  } cases[] = {
      {"level below the required level", "[]", 1, 14, false},
      {"level reached", "[]", 1, 15, true},
      {"running", R"([{"questId":7,"status":"ready"}])", 7, 99, false},
      {"limit reached", R"([{"questId":2,"status":"completed","completions":3}])", 2, 1, false},
      {"limit not reached", R"([{"questId":2,"status":"completed","completions":2}])", 2, 1, true},
      {"no limit", R"([{"questId":3,"status":"completed","completions":50}])", 3, 1, true},
      {"daily, completed today",
       R"([{"questId":4,"status":"completed","completions":1,"completedAt":"2024-06-15T12:00:00Z"}])", 4, 1,
       false},
      {"daily, same date a year earlier",
       R"([{"questId":4,"status":"completed","completions":1,"completedAt":"2023-06-15T12:00:00Z"}])", 4, 1,
       true},
      {"daily, yesterday",
       R"([{"questId":4,"status":"completed","completions":1,"completedAt":"2024-06-14T12:00:00Z"}])", 4, 1,
       true},
      {"daily, no time", R"([{"questId":4,"status":"completed","completions":1}])", 4, 1, false},
      {"daily, time unreadable",
       R"([{"questId":4,"status":"completed","completions":1,"completedAt":"soon"}])", 4, 1, false},
      {"all prerequisites", R"([{"questId":2,"status":"completed","completions":1},
         {"questId":3,"status":"completed","completions":1}])",
       5, 1, true},
      {"one prerequisite missing", R"([{"questId":2,"status":"completed","completions":1},
         {"questId":3,"status":"completed"}])",
       5, 1, false},
      {"any prerequisite", R"([{"questId":3,"status":"completed","completions":2}])", 6, 1, true},
      {"no prerequisite of the list", "[]", 6, 1, false},
  };
  for (const Case& c : cases) {
    QuestLog log;
    log.catalog = &catalog;
    log.apply(j(std::string(R"({"quests":)") + c.quests + "}"));
    EXPECT_EQ(log.isAvailable(*catalog.find(c.quest), c.level, kNowMs), c.available) << c.name;
  }

  // Without a catalog no prerequisite is done.
  QuestLog bare;
  bare.apply(j(R"({"quests":[{"questId":3,"status":"completed","completions":1}]})"));
  EXPECT_FALSE(bare.prerequisiteDone("Q_UNLIMITED"));
  EXPECT_FALSE(bare.isAvailable(*catalog.find(6), 99, kNowMs));

  // Once the server sends offers, they alone decide, also after later messages.
  QuestLog offered;
  offered.catalog = &catalog;
  offered.apply(j(R"({"questOffers":[6]})"));
  offered.apply(j(R"({"quests":[]})"));
  EXPECT_TRUE(offered.isAvailable(*catalog.find(6), 1, kNowMs));
  EXPECT_FALSE(offered.isAvailable(*catalog.find(1), 99, kNowMs));
  EXPECT_FALSE(offered.isAvailable(*catalog.find(3), 99, kNowMs));
}

TEST(QuestLog, CurrentObjectiveAndProgressText) {
  const QuestCatalog catalog = catalogOf(R"js([
    {"i":1,"ob":[{"tx":"Hunt wolves (%d)","rq":10},{"tx":"Talk","rq":1}]},
    {"i":2,"ob":[{"tx":"Kill (%d","rq":4}]},
    {"i":3,"om":"parallel-bitset","ct":"Return with %d","ob":[{"tx":"A","rq":1},{"tx":"B","rq":2},{"tx":"C","rq":3}]},
    {"i":4,"ct":"Bring %d herbs","ob":[{"rq":5}]},
    {"i":5,"sp":"timed-item-mutation","ob":[{"tx":"Wait %d","rq":600}]},
    {"i":6,"ct":"%","ob":[]},
    {"i":7,"ob":[{"tx":"Gather %d  ","rq":8},{"tx":"x"}]}
  ])js");
  struct Case {
    uint32_t quest;
    int32_t step, count;
    uint8_t status;
    int objective;  // index of the current objective, -1 none
    const char* text;
  } cases[] = {
      {1, 0, 3, 0, 0, "Hunt wolves (3/10) [1/2]"},
      {1, 1, 0, 0, 1, "Talk (0/1) [2/2]"},
      {1, -1, 0, 0, -1, ""},
      {1, 2, 0, 0, -1, ""},
      {2, 0, 1, 0, 0, "Kill (1/4)"},
      {3, 5, 1, 0, 1, "B (1/2) [2/3]"},  // bits 0 and 2 done
      {3, 7, 4, 0, -1, "Return with 4"},
      {3, 0, 0, 0, 0, "A (0/1) [1/3]"},
      {4, 0, 2, 0, 0, "Bring  herbs (2/5)"},  // the objective has no text: the quest's
      {5, 0, 42, 1, 0, "Wait (600/600)"},     // ready timed quest: the count is its seconds
      {5, 0, 42, 0, 0, "Wait (42/600)"},
      {6, 0, 0, 0, -1, "%"},
      {7, 0, 1, 0, 0, "Gather (1/8) [1/2]"},
  };
  for (const Case& c : cases) {
    const QuestDefinition& d = *catalog.find(c.quest);
    QuestState state;
    state.questId = int32_t(c.quest);
    state.step = c.step;
    state.count = c.count;
    state.status = c.status;
    const QuestObjective* o = currentObjective(d, &state);
    EXPECT_EQ(o ? int(o - d.objectives.data()) : -1, c.objective) << c.quest << " step " << c.step;
    EXPECT_EQ(describeQuestProgress(d, state), c.text) << c.quest << " step " << c.step;
  }
  EXPECT_EQ(currentObjective(*catalog.find(1), nullptr), &catalog.find(1)->objectives[0]);

  // A parallel quest of 33 objectives: bit i mod 32 decides, so objective 32 reads bit 0.
  std::string many = R"([{"i":1,"om":"parallel-bitset","ob":[)";
  for (int i = 0; i < 33; ++i)
    many += std::string(i ? "," : "") + R"({"tx":"o)" + std::to_string(i) + R"("})";
  const QuestCatalog wide = catalogOf(many + "]}]");
  QuestState state;
  state.step = -1;  // bits 0 to 31
  EXPECT_EQ(currentObjective(*wide.find(1), &state), nullptr);
  state.step = int32_t(0x7FFFFFFF);
  EXPECT_EQ(currentObjective(*wide.find(1), &state), &wide.find(1)->objectives[31]);
}

TEST(QuestLog, TimerTexts) {
  const QuestCatalog catalog = catalogOf(R"([{"i":1,"sp":"timed-item-mutation"},{"i":2}])");
  struct Case {
    uint32_t quest;
    uint8_t status;
    int32_t count;
    int seconds;
  } cases[] = {{1, 1, 125, 125}, {1, 0, 125, -1}, {1, 1, 0, -1}, {2, 1, 125, -1}};
  for (const Case& c : cases) {
    QuestState state;
    state.status = c.status;
    state.count = c.count;
    EXPECT_EQ(QuestCatalog::mutationSeconds(*catalog.find(c.quest), state), c.seconds) << c.quest;
  }
  struct Text {
    int seconds;
    const char* text;
  } texts[] = {{-5, "0:00"}, {0, "0:00"}, {9, "0:09"}, {59, "0:59"}, {125, "2:05"}, {3600, "60:00"}};
  for (const Text& t : texts) EXPECT_EQ(formatMinutesSeconds(t.seconds), t.text) << t.seconds;
}

TEST(QuestLog, MovingQuestsAndTeleportRefusal) {
  const QuestCatalog catalog = catalogOf(R"([
    {"i":1,"c":"QNO_EU_HORSE_1","ob":[{"ty":"talk"},{"ty":"deliver"},{"ty":"talk"}]},
    {"i":2,"c":"QNO_OTHER","ob":[{"ty":"deliver"}]},
    {"i":3,"c":"QNO_MUTATE","sp":"timed-item-mutation"},
    {"i":4,"c":"QNO_SD_HW_018","om":"parallel-bitset","ob":[{"ty":"deliver"},{"ty":"kill"}]}
  ])");
  struct Case {
    uint32_t quest;
    uint8_t status;
    int32_t step, count;
    bool moving;
  } cases[] = {
      {1, 0, 0, 0, true},  {1, 0, 1, 0, true},  {1, 0, 2, 0, false},  // the delivery lies behind
      {1, 1, 0, 0, false}, {2, 0, 0, 0, false},                       // ready; not a special code
      {3, 1, 0, 30, true}, {3, 1, 0, 0, false}, {3, 0, 0, 30, false},
      {4, 0, 2, 0, true},  {4, 0, 1, 0, false},  // parallel: the delivery's bit decides
  };
  for (const Case& c : cases) {
    QuestState state;
    state.status = c.status;
    state.step = c.step;
    state.count = c.count;
    EXPECT_EQ(isMovingQuest(*catalog.find(c.quest), state), c.moving) << c.quest << " step " << c.step;
  }

  QuestLog log;
  log.apply(j(R"({"quests":[{"questId":2},{"questId":99},{"questId":1,"step":1}]})"));
  EXPECT_FALSE(log.refuseTeleport(0));  // no catalog
  log.catalog = &catalog;
  const double t = 5000;  // the steady clock may still be below 30 s
  EXPECT_TRUE(log.refuseTeleport(t));
  EXPECT_FALSE(log.refuseTeleport(t + 10000));  // let through within 30 s of a refusal
  EXPECT_TRUE(log.refuseTeleport(t + 31000));
  EXPECT_EQ(log.lastRefusalMs, t + 31000);

  log.apply(j(R"({"quests":[{"questId":1,"step":2}]})"));
  EXPECT_FALSE(log.refuseTeleport(t + 100000));
  EXPECT_STREQ(kMovingQuestTeleportKey, "sess.moving_quest_teleport");
}

TEST(QuestLog, TheGameStateFeedsIt) {
  GameState state;
  state.onServerEvent(0x8010, R"({"quests":[{"questId":4,"status":"ready"}],"questOffers":[4]})", 0);
  ASSERT_EQ(state.quests.states.size(), 1u);
  EXPECT_EQ(state.quests.states[0].status, 1);
  const int32_t counter = state.quests.changeCounter;
  state.onServerEvent(0x803C,
                      R"({"quests":[{"questId":4,"status":"completed","completions":1}],"expired":[3]})", 0);
  EXPECT_EQ(state.quests.changeCounter, counter + 1);
  EXPECT_EQ(state.quests.states[0].status, 2);
  EXPECT_EQ(state.quests.expired, (std::vector<int32_t>{3}));
  EXPECT_TRUE(state.quests.hasOffers);
  state.reset();
  EXPECT_TRUE(state.quests.states.empty());
  EXPECT_FALSE(state.quests.hasOffers);
}

// ---- requests ----

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.objectValue) keys.push_back(key);
  return keys;
}

TEST(QuestRequests, CodesAndMembers) {
  struct Case {
    const char* name;
    Intent intent;
    uint16_t code;
    std::vector<std::string> keys;
  } cases[] = {
      {"abandon", intents::abandonQuest(7), 110, {"operationId", "questId"}},
      {"accept", intents::acceptQuest(7, 9), 60, {"operationId", "questId", "npcEntityId"}},
      {"advance", intents::advanceQuest(7, 9), 92, {"operationId", "questId", "npcEntityId"}},
      {"complete", intents::completeQuest(7, 9, ""), 61, {"operationId", "questId", "npcEntityId"}},
      {"complete with a reward",
       intents::completeQuest(7, 9, "ITEM_X"),
       61,
       {"operationId", "questId", "npcEntityId", "rewardItemCodeName"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.intent.code, c.code) << c.name;
    const Json body = j(c.intent.json);
    EXPECT_EQ(keysOf(body), c.keys) << c.name;
    EXPECT_EQ(body.find("operationId")->stringValue.size(), 36u) << c.name;
    EXPECT_EQ(body.find("questId")->type, Json::Type::Int) << c.name;
    EXPECT_EQ(body.find("questId")->intValue, 7) << c.name;
    if (const Json* npc = body.find("npcEntityId")) EXPECT_EQ(npc->intValue, 9) << c.name;
  }
  EXPECT_EQ(j(cases[4].intent.json).find("rewardItemCodeName")->stringValue, "ITEM_X");
  const Intent big = intents::acceptQuest(4294967295u, 4294967295u);
  EXPECT_NE(big.json.find(R"("questId":4294967295,"npcEntityId":4294967295})"), std::string::npos)
      << big.json;
}

TEST(QuestRequests, FreshOperationIdsAndTheEmptyIntent) {
  const Intent first = intents::acceptQuest(7, 9);
  const Intent second = intents::acceptQuest(7, 9);
  const Intent advance = intents::advanceQuest(7, 9);
  Json a = j(first.json);
  Json b = j(second.json);
  Json c = j(advance.json);
  EXPECT_NE(a.find("operationId")->stringValue, b.find("operationId")->stringValue);
  EXPECT_NE(a.find("operationId")->stringValue, c.find("operationId")->stringValue);
  a.erase("operationId");
  b.erase("operationId");
  c.erase("operationId");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_NE(first.code, advance.code);

  // A text the writer could not produce is never sent under a real code.
  const Intent failed = intents::questIntent(61, "null");
  EXPECT_EQ(failed.code, 0);
  EXPECT_TRUE(failed.json.empty());
  EXPECT_EQ(intents::questIntent(61, R"({"questId":1})").code, 61);
}

}  // namespace
}  // namespace vantrel::game
