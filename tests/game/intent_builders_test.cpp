// The intents:: builders and the request makers of the models beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "core/json.h"
#include "game/intents/builders.h"
#include "game/intents/messages.h"
#include "game/intents/movement.h"
#include "game/items/storage_model.h"
#include "game/model/events/npc_services_model.h"
#include "game/model/social/crest_requests.h"
#include "game/model/social/social_intents.h"
#include "game/text/formatting.h"
#include "intent_test_support.h"

namespace vantrel::game {
namespace {

using testing::maskOperationIds;

struct BuilderRow {
  const char* name;
  Intent intent;
  uint16_t code;
  const char* expected;  // operation ids shown as "OP"
};

TEST(IntentBuilders, PayloadsAndCodes) {
  using namespace intents;
  const BuilderRow rows[] = {
      {"assignStat", assignStat("intellect"), 0x003a, R"({"kind":"intellect"})"},
      {"avatarTransfer", avatarTransfer("unequip", 20), 0x007a,
       R"({"operationId":"OP","direction":"unequip","inventorySlot":20})"},
      {"avatarTransfer slot", avatarTransfer("equip", 20, 2), 0x007a,
       R"({"operationId":"OP","direction":"equip","inventorySlot":20,"avatarSlot":2})"},
      {"buyItem", buyItem(4294967295u, "PKG", 3), 0x0038,
       R"({"operationId":"OP","npcEntityId":4294967295,"packageCode":"PKG","quantity":3})"},
      {"buyback", buyback(9, 1), 0x00b9, R"({"operationId":"OP","npcEntityId":9,"slot":1})"},
      {"cancelBuff", cancelBuff("SKILL_B"), 0x00aa, R"({"skillCode":"SKILL_B"})"},
      {"chat", chat("local", "hi", "", {}), 0x0040, R"({"channel":"local","text":"hi"})"},
      {"chat whisper", chat("whisper", "yo", "Bob", {{20, ""}, {3, "pet"}}), 0x0040,
       R"({"channel":"whisper","text":"yo","targetName":"Bob","links":[{"slot":20},{"slot":3,"container":"pet"}]})"},
      {"chatItemLink", chatItemLink("look", 21, {}), 0x0040,
       R"({"channel":"global","text":"look","itemSlot":21,"operationId":"OP"})"},
      {"dropGold", dropGold("18446744073709551615"), 0x007d,
       R"({"operationId":"OP","amount":"18446744073709551615"})"},
      {"dropItem", dropItem(20), 0x007c, R"({"operationId":"OP","slot":20})"},
      {"emote", emote(3), 0x00b8, R"({"animationType":3})"},
      {"inventorySort", inventorySort(), 0x00c1, R"({"operationId":"OP"})"},
      {"learnSkill", learnSkill("SKILL_A"), 0x003e, R"({"operationId":"OP","group":"SKILL_A"})"},
      {"moveItem", moveItem(20, 8), 0x0033, R"({"operationId":"OP","fromSlot":20,"toSlot":8})"},
      {"movementMode", movementMode(false), 0x006a, R"({"movement":"walk"})"},
      {"npcTalk", npcTalk(7, false), 0x0079, R"({"npcEntityId":7,"action":"close"})"},
      {"npcTalk max id", npcTalk(4294967295u, true), 0x0079, R"({"npcEntityId":4294967295,"action":"open"})"},
      {"partyAppointLeader", partyAppointLeader(6), 0x0043, R"({"appointLeaderEntityId":6})"},
      {"partyInvite", partyInvite(5, "", "share"), 0x0041, R"({"targetEntityId":5,"itemMode":"share"})"},
      {"partyLeave", partyLeave(), 0x0043, "{}"},
      {"partyLeave member", partyLeave(42), 0x0043, R"({"targetEntityId":42})"},
      {"partyLeave -1", partyLeave(-1), 0x0043, R"({"targetEntityId":-1})"},
      {"partyRespond", partyRespond(5, true), 0x0042, R"({"inviterEntityId":5,"accept":true})"},
      {"partySettings", partySettings("free", "free", false), 0x0069,
       R"({"expMode":"free","itemMode":"free","allowInvite":false})"},
      {"raiseMastery", raiseMastery(257), 0x003f, R"({"operationId":"OP","masteryId":257})"},
      {"repairItem all", repairItem(9), 0x007e, R"({"operationId":"OP","npcEntityId":9})"},
      {"repairItem one", repairItem(9, 4), 0x007e, R"({"operationId":"OP","npcEntityId":9,"slot":4})"},
      {"restState", restState(true), 0x0074, R"({"resting":true})"},
      {"sellItem", sellItem(20, 9, 2), 0x0035, R"({"operationId":"OP","slot":20,"npcEntityId":9,"quantity":2})"},
      {"splitItem", splitItem(20, 21, 5), 0x007b, R"({"operationId":"OP","fromSlot":20,"toSlot":21,"quantity":5})"},
      {"useItem", useItem(13), 0x0034, R"({"operationId":"OP","slot":13})"},
      {"useItem all", useItem(13, 2, 77), 0x0034, R"({"operationId":"OP","slot":13,"quantity":2,"targetEntityId":77})"},
      {"useItemAtPoint", useItemAtPoint(13, 24857, 960.5, 10, 480), 0x0034,
       R"({"operationId":"OP","slot":13,"targetPoint":{"regionId":24857,"x":960.5,"y":10,"z":480}})"},
      {"useItemOnObject", useItemOnObject(13, 1, 2), 0x0034,
       R"({"operationId":"OP","slot":13,"targetObject":{"fortressId":1,"refEventStructId":2}})"},
      {"useItemOnSlot", useItemOnSlot(13, 14), 0x0034, R"({"operationId":"OP","slot":13,"targetSlot":14})"},
      {"useItemRename", useItemRename(13, "Neo"), 0x0034, R"({"operationId":"OP","slot":13,"newName":"Neo"})"},
      {"useItemSkin", useItemSkin(13, 1907), 0x0034, R"({"operationId":"OP","slot":13,"skinRefCharId":1907})"},
      {"bugReport", bugReport("stuck"), 0x00b6, R"({"operationId":"OP","note":"stuck"})"},
      // The social and job requests of the neighbouring models.
      {"guildInvite", guildInvite(12), 0x0052, R"({"targetEntityId":12})"},
      {"guildLeave", guildLeave(), 0x0054, R"({"operationId":"OP"})"},
      {"guildKick", guildKick(4294967295u), 0x0055, R"({"operationId":"OP","characterId":4294967295})"},
      {"guildDelegate", guildDelegate(3), 0x0058, R"({"operationId":"OP","characterId":3})"},
      {"guildDonate", guildDonate(100), 0x005b, R"({"operationId":"OP","amount":100})"},
      {"guildDisband", guildDisband(), 0x0059, R"({"operationId":"OP"})"},
      {"exchangeRequest", exchangeRequest(12), 0x0044, R"({"targetEntityId":12})"},
      {"friendRequest", friendRequest("Bob"), 0x0097, R"({"operationId":"OP","action":"request","targetName":"Bob"})"},
      {"whisperBlockAdd", whisperBlockAdd("Eve"), 0x0098, R"({"operationId":"OP","action":"add","targetName":"Eve"})"},
      {"whisperBlockRemove", whisperBlockRemove("Eve"), 0x0098,
       R"({"operationId":"OP","action":"remove","targetName":"Eve"})"},
      {"trijobJoin", trijobJoin(9, 3), 0x0056, R"({"operationId":"OP","npcEntityId":9,"jobType":3})"},
      {"trijobLeave", trijobLeave(9), 0x0057, R"({"operationId":"OP","npcEntityId":9})"},
      {"storage deposit auto", StorageModel::depositIntent(20, -1), 0x0036,
       R"({"operationId":"OP","direction":"deposit","inventorySlot":20,"storageSlot":null})"},
      {"storage deposit slot", StorageModel::depositIntent(20, 5), 0x0036,
       R"({"operationId":"OP","direction":"deposit","inventorySlot":20,"storageSlot":5})"},
      {"storage withdraw", StorageModel::withdrawIntent(5, 20), 0x0036,
       R"({"operationId":"OP","direction":"withdraw","inventorySlot":20,"storageSlot":5})"},
      {"storage sort", StorageModel::sortIntent(), 0x0036,
       R"({"operationId":"OP","direction":"sort","inventorySlot":0,"storageSlot":null})"},
      {"storage gold", StorageModel::goldIntent(true, 18446744073709551615ull), 0x0039,
       R"({"operationId":"OP","direction":"deposit","amount":"18446744073709551615"})"},
      {"storage gold withdraw", StorageModel::goldIntent(false, 0), 0x0039,
       R"({"operationId":"OP","direction":"withdraw","amount":"0"})"},
  };
  for (const BuilderRow& row : rows) {
    EXPECT_EQ(row.intent.code, row.code) << row.name;
    EXPECT_EQ(maskOperationIds(row.intent.json), row.expected) << row.name;
  }
}

TEST(IntentBuilders, EachCallGetsItsOwnOperationId) {
  std::string requestedName;
  const std::pair<Intent, Intent> pairs[] = {
      {intents::moveItem(20, 21), intents::moveItem(20, 21)},
      {intents::useItem(13), intents::useItem(13)},
      {intents::chatItemLink("a", 1, {}), intents::chatItemLink("a", 1, {})},
      {intents::guildCreate(requestedName, 9, "W"), intents::guildCreate(requestedName, 9, "W")},
  };
  for (const auto& [first, second] : pairs) {
    auto a = net::Json::parse(first.json);
    auto b = net::Json::parse(second.json);
    ASSERT_TRUE(a && b);
    std::string idA = net::jsonString(a->find("operationId"));
    std::string idB = net::jsonString(b->find("operationId"));
    EXPECT_TRUE(std::regex_match(idA, testing::uuidPattern())) << idA;
    EXPECT_TRUE(std::regex_match(idB, testing::uuidPattern())) << idB;
    EXPECT_NE(idA, idB);
    EXPECT_EQ(maskOperationIds(first.json), maskOperationIds(second.json));
  }
  EXPECT_EQ(requestedName, "W");
}

TEST(IntentBuilders, SeededOperationIdsRepeat) {
  EXPECT_EQ(makeUuid(42), makeUuid(42));
  EXPECT_NE(makeUuid(42), makeUuid(43));
  EXPECT_TRUE(std::regex_match(makeUuid(42), testing::uuidPattern()));
}

TEST(IntentBuilders, BugReportNoteIsCutAtACodePointBoundary) {
  // 1999 ASCII bytes then a two-byte character: 2001 bytes, the cut falls inside it.
  std::string note(1999, 'a');
  note += "\xC3\xA9";
  auto payload = net::Json::parse(intents::bugReport(note).json);
  ASSERT_TRUE(payload);
  EXPECT_EQ(net::jsonString(payload->find("note")), std::string(1999, 'a'));
  // A note within the limit is kept whole.
  payload = net::Json::parse(intents::bugReport("caf\xC3\xA9").json);
  ASSERT_TRUE(payload);
  EXPECT_EQ(net::jsonString(payload->find("note")), "caf\xC3\xA9");
}

TEST(IntentBuilders, QuickSlotUpdate) {
  std::vector<QuickSlot> slots(4);
  slots[0] = {"ITEM_HP", "SKILL_G", 0};  // both: the group wins
  slots[1] = {"ITEM_HP", "", 0};
  slots[2] = {"", "", 3};
  // slots[3] stays empty.
  struct Case {
    const char* name;
    const char* autoPotion;
    const char* expected;
  };
  const Case cases[] = {
      {"no auto potion", "",
       R"({"operationId":"OP","slots":[{"group":"SKILL_G"},{"item":"ITEM_HP"},{"action":3},null]})"},
      {"auto potion", R"({"hp":{"enabled":true}})",
       R"({"operationId":"OP","slots":[{"group":"SKILL_G"},{"item":"ITEM_HP"},{"action":3},null],"autoPotion":{"hp":{"enabled":true}}})"},
      {"auto potion null", "null",
       R"({"operationId":"OP","slots":[{"group":"SKILL_G"},{"item":"ITEM_HP"},{"action":3},null],"autoPotion":null})"},
      {"auto potion not JSON", "{oops",
       R"({"operationId":"OP","slots":[{"group":"SKILL_G"},{"item":"ITEM_HP"},{"action":3},null]})"},
  };
  for (const Case& c : cases) {
    Intent intent = intents::quickSlotUpdate(slots, c.autoPotion);
    EXPECT_EQ(intent.code, 0x00b7) << c.name;
    EXPECT_EQ(maskOperationIds(intent.json), c.expected) << c.name;
  }
}

TEST(IntentBuilders, MoveDirectionQuantisation) {
  struct Case {
    double dx, dz, expected;
  };
  const Case cases[] = {
      {0, 1, 0},                // due +z
      {1, 0, 16383},            // due +x
      {0, -1, 32767},           // due -z
      {-1, 0, 49151},           // due -x
      {-1e-12, 1, 65534},       // just short of a full turn
      {-0.0, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(intents::moveDirection(c.dx, c.dz), c.expected) << c.dx << "," << c.dz;
  for (int i = 0; i < 3600; ++i) {
    double a = i * 2 * 3.141592653589793 / 3600;
    double d = intents::moveDirection(std::sin(a), std::cos(a));
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 65535);
  }
}

TEST(CrestRequests, FortyKeysGoOutAsSixteenSixteenEight) {
  CrestRequestBatcher batcher;
  for (int i = 0; i < 40; ++i) batcher.want("g:" + std::to_string(i));
  EXPECT_EQ(batcher.poll(0).code, 0);  // arms the timer
  EXPECT_EQ(batcher.poll(59).code, 0);
  std::vector<std::pair<double, size_t>> sent;
  std::vector<std::string> order;
  for (double now = 60; now <= 400; now += 1) {
    Intent intent = batcher.poll(now);
    if (intent.code == 0) continue;
    EXPECT_EQ(intent.code, 0x00d9);
    auto payload = net::Json::parse(intent.json);
    ASSERT_TRUE(payload);
    const net::Json* keys = payload->find("keys");
    ASSERT_TRUE(keys);
    sent.emplace_back(now, keys->arrayValue.size());
    for (const auto& key : keys->arrayValue) order.push_back(key.stringValue);
  }
  std::vector<std::pair<double, size_t>> expected{{60, 16}, {120, 16}, {180, 8}};
  EXPECT_EQ(sent, expected);
  ASSERT_EQ(order.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(order[i], "g:" + std::to_string(i));
  // Idle again: new keys wait another 60 ms.
  batcher.want("u:1");
  EXPECT_EQ(batcher.poll(500).code, 0);
  EXPECT_EQ(batcher.poll(560).code, 0x00d9);
}

TEST(JobRules, PenaltyAndConflicts) {
  EXPECT_EQ(jobSuitPenalty(-5), 100000);
  EXPECT_EQ(jobSuitPenalty(1), 100000);
  EXPECT_EQ(jobSuitPenalty(10), 100000);
  EXPECT_EQ(jobSuitPenalty(11), 110000);
  EXPECT_EQ(jobSuitPenalty(25), 250000);
  EXPECT_TRUE(jobsConflict(1, 2));
  EXPECT_TRUE(jobsConflict(2, 3));
  EXPECT_FALSE(jobsConflict(1, 3));
  EXPECT_FALSE(jobsConflict(2, 2));
  EXPECT_FALSE(jobsConflict(0, 2));
  EXPECT_FALSE(jobsConflict(2, 4));
}

}  // namespace
}  // namespace vantrel::game
