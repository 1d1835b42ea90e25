// GameState: defaults, reset, the submit path with its per-code handling, and
// the pending queue as the session's flush takes it.
#include <gtest/gtest.h>

#include "core/json.h"
#include "game/intents/builders.h"
#include "game/intents/messages.h"
#include "game/state/game_state.h"
#include "model_test_support.h"
#include "intent_test_support.h"

namespace vantrel::game {
namespace {

using testing::maskOperationIds;

// Stands in for the game session's per-frame flush: takes the list, "sends"
// each intent under a rising sequence.
struct FlushHarness {
  struct Sent {
    uint16_t code;
    std::string json;
    int sequence;
  };
  std::vector<Sent> sent;
  int sequence = 0;

  void flush(GameState& state) {
    for (Intent& intent : state.takePendingIntents()) sent.push_back({intent.code, std::move(intent.json), ++sequence});
  }
};

constexpr uint32_t kPotionId = 100;
constexpr uint32_t kSuitId = 200;
constexpr uint32_t kGuardId = 300;

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CatalogPack pack;
    pack.items = {{kPotionId, "ITEM_HP_POTION", {3, 3, 1, 1}},
                  {kSuitId, "ITEM_THIEF_SUIT", {3, 1, 7, 2}},
                  {kGuardId, "ITEM_FORT_GUARD", {3, 3, 3, 7}}};
    ASSERT_TRUE(test::takePack(catalog, pack));
    state.setCatalog(&catalog);
    state.clockMs = [this] { return now; };
    ASSERT_TRUE(state.inventory.apply(*net::Json::parse(
        "{\"items\":[{\"slot\":13,\"refItemId\":" + std::to_string(kPotionId) + "},{\"slot\":20,\"refItemId\":" +
        std::to_string(kSuitId) + "},{\"slot\":21,\"refItemId\":" + std::to_string(kGuardId) + "}]}")));
  }
  Intent useWithId(int slot, const std::string& operationId) {
    return Intent{intents::code::UseItemIntent,
                  R"({"operationId":")" + operationId + R"(","slot":)" + std::to_string(slot) + "}"};
  }

  GameCatalog catalog;
  GameState state;
  double now = 50000;
};

TEST(GameStateDefaults, FreshState) {
  GameState state;
  EXPECT_EQ(state.level, 1);
  EXPECT_EQ(state.ownEntityId, 0u);
  EXPECT_EQ(state.ownName, "");
  EXPECT_EQ(state.inventory.inventorySize, 109);
  EXPECT_EQ(state.storage.storageSize, 150);
  EXPECT_TRUE(state.allowPartyInvites && state.allowExchangeRequests && state.allowWhispers && state.allowMessages);
  EXPECT_TRUE(state.pending.empty());
  EXPECT_FALSE(state.jobSuitConfirm.present);
  EXPECT_EQ(state.itemOnItem.slot, -1);
  EXPECT_EQ(state.bagSelection.slot, -1);
  EXPECT_EQ(state.savedCharacterId, -1);
  EXPECT_EQ(state.freePvp.status, "idle");
  EXPECT_EQ(state.autoPotion.entries, AutoPotionSettings::defaults());
  EXPECT_TRUE(state.takePendingIntents().empty());
}

TEST_F(GameStateTest, ResetDropsQueuedIntentsButNotTheVoiceOutbox) {
  state.submitIntent(intents::emote(1));
  state.partyVoice.outbox.push_back(Intent{0x00a2, R"({"kind":"leave"})"});
  state.ownEntityId = 4711;
  state.ownName = "Ann";
  state.level = 40;
  state.character.level = 40;
  state.itemOnItem.slot = 20;
  state.notices.push_back(GameNotice{"X", "", "", false});
  state.autoPotion.entries[0].enabled = true;
  int potionRevision = state.autoPotion.revision;
  int uniqueCounter = state.uniques.changeCounter;
  state.jobSuitConfirm.present = true;  // the flows' business; the reset leaves it
  state.characterSettings.inFlight["hotkeys"] = 10.0;  // sent, never answered

  state.reset();

  EXPECT_EQ(state.ownEntityId, 0u);
  EXPECT_EQ(state.ownName, "");
  EXPECT_EQ(state.level, 1);
  EXPECT_EQ(state.character.level, 1);
  EXPECT_EQ(state.itemOnItem.slot, -1);
  EXPECT_TRUE(state.notices.empty());
  EXPECT_TRUE(state.inventory.items.empty());
  EXPECT_EQ(state.autoPotion.entries, AutoPotionSettings::defaults());
  EXPECT_EQ(state.autoPotion.revision, potionRevision + 1);
  EXPECT_EQ(state.uniques.changeCounter, uniqueCounter + 1);
  EXPECT_TRUE(state.jobSuitConfirm.present);
  EXPECT_EQ(state.characterSettings.dirty, std::set<std::string>{"hotkeys"});
  EXPECT_TRUE(state.characterSettings.inFlight.empty());
  EXPECT_EQ(state.catalog, &catalog);

  FlushHarness flush;
  flush.flush(state);
  ASSERT_EQ(flush.sent.size(), 1u);
  EXPECT_EQ(flush.sent[0].code, 0x00a2);
  EXPECT_TRUE(state.partyVoice.outbox.empty());
}

TEST_F(GameStateTest, FlushSendsQueuedIntentsInOrderThenTheVoiceOutbox) {
  state.partyVoice.outbox.push_back(Intent{0x00a2, R"({"v":1})"});
  state.submitIntent(intents::emote(1));
  state.appendPending(intents::emote(2));
  FlushHarness flush;
  flush.flush(state);
  ASSERT_EQ(flush.sent.size(), 3u);
  EXPECT_EQ(flush.sent[0].json, R"({"animationType":1})");
  EXPECT_EQ(flush.sent[1].json, R"({"animationType":2})");
  EXPECT_EQ(flush.sent[2].json, R"({"v":1})");
  EXPECT_TRUE(state.pending.empty());
  flush.flush(state);
  EXPECT_EQ(flush.sent.size(), 3u);
}

TEST_F(GameStateTest, PayloadsThatCouldNotBeWrittenAreRefused) {
  state.submitIntent(Intent{intents::code::ChatIntent, "null"});
  state.submitIntent(Intent{});
  EXPECT_TRUE(state.pending.empty());
  // Text that is not UTF-8 is still sent, with U+FFFD in its place.
  state.submitIntent(intents::chat("local", "\xFF", "", {}));
  ASSERT_EQ(state.pending.size(), 1u);
  EXPECT_EQ(state.pending[0].json, "{\"channel\":\"local\",\"text\":\"\xEF\xBF\xBD\"}");
}

TEST_F(GameStateTest, QuickSlotUpdateGetsTheAutoPotionSettings) {
  state.skills.slots[0] = QuickSlot{"", "SKILL_A", 0};
  state.autoPotion.entries[0].enabled = true;

  state.submitIntent(intents::quickSlotUpdate(std::vector<QuickSlot>(2), ""));
  ASSERT_EQ(state.pending.size(), 1u);
  auto payload = net::Json::parse(state.pending[0].json);
  ASSERT_TRUE(payload);
  ASSERT_EQ(payload->objectValue.size(), 3u);
  EXPECT_EQ(payload->objectValue[0].first, "operationId");
  EXPECT_EQ(payload->objectValue[1].first, "slots");
  EXPECT_EQ(payload->objectValue[2].first, "autoPotion");
  EXPECT_EQ(payload->find("slots")->arrayValue.size(), 51u);  // rebuilt from the skill model
  EXPECT_EQ(payload->find("slots")->arrayValue[0], *net::Json::parse(R"({"group":"SKILL_A"})"));
  const net::Json* hp = payload->find("autoPotion")->find("hp");
  ASSERT_TRUE(hp);
  EXPECT_EQ(*hp, *net::Json::parse(R"({"enabled":true,"threshold":50,"page":1,"slot":2})"));
  EXPECT_EQ(payload->find("autoPotion")->objectValue.size(), 9u);

  // Already carrying the settings, or not an object: queued as it is.
  for (const char* json : {R"({"slots":[],"autoPotion":{}})", "[1,2]", "{bad"}) {
    state.pending.clear();
    state.submitIntent(Intent{intents::code::QuickSlotUpdateIntent, json});
    ASSERT_EQ(state.pending.size(), 1u);
    EXPECT_EQ(state.pending[0].json, json);
  }
}

TEST_F(GameStateTest, PotionUsesAreRememberedForTenSeconds) {
  state.submitIntent(useWithId(13, "a"));
  now += 4000;
  state.submitIntent(useWithId(13, "b"));
  EXPECT_EQ(state.potionUses.size(), 2u);
  EXPECT_EQ(state.potionUses["a"].key, "hp");
  EXPECT_TRUE(state.isPotionUsePending("hp", 5000));
  EXPECT_FALSE(state.isPotionUsePending("mp", 5000));
  EXPECT_FALSE(state.isPotionUsePending(nullptr, 5000));
  now += 6001;  // "a" is now more than 10 s old, "b" is not
  state.submitIntent(useWithId(13, "c"));
  EXPECT_FALSE(state.potionUses.count("a"));
  EXPECT_TRUE(state.potionUses.count("b"));
  EXPECT_TRUE(state.potionUses.count("c"));
  EXPECT_EQ(state.pending.size(), 3u);  // bookkeeping never holds an intent back
}

TEST_F(GameStateTest, UseBookkeepingNeedsAnItemWithCatalogInformation) {
  state.submitIntent(useWithId(21, "guard"));  // fortress guard: a notice, no potion
  state.submitIntent(useWithId(20, "suit"));   // neither
  state.submitIntent(useWithId(50, "empty"));  // no item in the slot
  state.submitIntent(Intent{intents::code::UseItemIntent, R"({"operationId":7,"slot":13})"});
  EXPECT_TRUE(state.potionUses.empty());
  ASSERT_EQ(state.useNotices.size(), 1u);
  EXPECT_EQ(state.useNotices["guard"].key, "UIIT_MSG_FORT_GUARD_SET_COMPLETE");
  EXPECT_EQ(state.pending.size(), 4u);
}

TEST_F(GameStateTest, JobSuitMoves) {
  state.npcServices.jobType = 1;  // trader; the suit is a thief's

  struct Case {
    const char* name;
    int level;
    int from, to;
    bool busy;
    bool queued;
    bool held;
    int64_t penalty;
    bool notice;
  };
  const Case cases[] = {
      {"conflicting suit at level 25", 25, 20, 8, false, false, true, 250000, false},
      {"conflicting suit at level 1", 1, 20, 8, false, false, true, 100000, false},
      {"suit busy, taking it off", 25, 8, 30, true, false, false, 0, true},
      {"suit busy, putting one on", 25, 20, 8, true, false, false, 0, true},
      {"not a suit", 25, 13, 8, false, true, false, 0, false},
      {"empty slot", 25, 40, 8, false, true, false, 0, false},
      {"other slots", 25, 20, 30, true, true, false, 0, false},
  };
  for (const Case& c : cases) {
    state.pending.clear();
    state.notices.clear();
    state.jobSuitConfirm = JobSuitConfirm{};
    state.character.level = c.level;
    state.npcServices.suitBusy = c.busy;
    Intent move = intents::moveItem(c.from, c.to);
    std::string json = move.json;
    state.submitIntent(std::move(move));
    EXPECT_EQ(state.pending.size(), c.queued ? 1u : 0u) << c.name;
    EXPECT_EQ(state.jobSuitConfirm.present, c.held) << c.name;
    if (c.held) {
      EXPECT_EQ(state.jobSuitConfirm.penaltyGold, c.penalty) << c.name;
      EXPECT_EQ(state.jobSuitConfirm.jobType, 2) << c.name;
      EXPECT_EQ(state.jobSuitConfirm.code, intents::code::InventoryMoveIntent) << c.name;
      EXPECT_EQ(state.jobSuitConfirm.json, json) << c.name;
    }
    ASSERT_EQ(state.notices.size(), c.notice ? 1u : 0u) << c.name;
    if (c.notice) {
      EXPECT_EQ(state.notices[0].text, "@job.suitBusy");
      EXPECT_TRUE(state.notices[0].popup);
    }
  }
  // Same job family: no conflict, queued at once.
  state.npcServices.suitBusy = false;
  state.npcServices.jobType = 2;
  state.pending.clear();
  state.submitIntent(intents::moveItem(20, 8));
  EXPECT_EQ(state.pending.size(), 1u);
}

TEST_F(GameStateTest, StatPointsAndSkillLearns) {
  double trackerNow = 0;
  state.statRequests.clock = [&] { return trackerNow; };
  state.character.statPoints = 0;
  EXPECT_FALSE(state.assignStat("strength"));
  state.character.statPoints = 2;
  EXPECT_TRUE(state.assignStat("strength"));
  EXPECT_TRUE(state.assignStat("intellect"));
  EXPECT_FALSE(state.assignStat("strength"));  // two in flight for two points
  trackerNow = 3000;                          // both sends have expired
  EXPECT_TRUE(state.assignStat("strength"));
  EXPECT_EQ(state.pending.size(), 3u);
  EXPECT_EQ(state.pending[0].json, R"({"kind":"strength"})");

  state.pending.clear();
  EXPECT_FALSE(state.learnSkill(""));
  EXPECT_TRUE(state.learnSkill("SKILL_A"));
  EXPECT_FALSE(state.learnSkill("SKILL_A"));
  ASSERT_EQ(state.pending.size(), 1u);
  auto payload = net::Json::parse(state.pending[0].json);
  std::string operationId = net::jsonString(payload->find("operationId"));
  EXPECT_EQ(state.learnRequests.pending["SKILL_A"].operationId, operationId);
  // The answer settles it; the same skill can be learned again.
  net::Json answer = net::Json::object();
  answer.set("operationId", net::Json(operationId));
  state.learnRequests.observe(0x803E, answer);
  EXPECT_TRUE(state.learnSkill("SKILL_A"));
}

TEST_F(GameStateTest, MasteryRaisesGoOneAtATime) {
  int completed = 0;
  EXPECT_EQ(state.raiseMastery(257, 2, [&] { ++completed; }), 2);
  ASSERT_EQ(state.pending.size(), 1u);
  EXPECT_EQ(state.pending[0].code, intents::code::RaiseMasteryIntent);
  auto first = net::Json::parse(state.pending[0].json);
  EXPECT_EQ(maskOperationIds(state.pending[0].json), R"({"operationId":"OP","masteryId":257})");
  net::Json answer = net::Json::object();
  answer.set("operationId", net::Json(net::jsonString(first->find("operationId"))));
  state.masteryRequests.observe(0x803E, answer);
  EXPECT_EQ(state.pending.size(), 2u);
  EXPECT_EQ(completed, 0);
  auto second = net::Json::parse(state.pending[1].json);
  answer.set("operationId", net::Json(net::jsonString(second->find("operationId"))));
  state.masteryRequests.observe(0x803E, answer);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(state.masteryRequests.busy());
}

TEST_F(GameStateTest, LearnStateProviderListsSkillsAndMasteries) {
  state.character.level = 30;
  state.character.strength = 40;
  state.character.intellect = 20;
  state.skills.skillPoints = 7;
  state.skills.learnedSkillIds = {12, 3};
  state.skills.masteries = {{257, 10}, {258, 2}};
  LearnState learn = state.learnRequests.learnState();
  EXPECT_EQ(learn.level, 30);
  EXPECT_EQ(learn.strength, 40);
  EXPECT_EQ(learn.intellect, 20);
  EXPECT_EQ(learn.skillPoints, 7);
  EXPECT_EQ(learn.learned, "3,12,");
  EXPECT_EQ(learn.masteries, "257=10,258=2,");
}

}  // namespace
}  // namespace vantrel::game
