// The server event filter and dispatcher of the game state: which messages are
// taken, parsed once and applied to which model, in which order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/json.h"
#include "game/state/game_state.h"
#include "game/state/server_events.h"
#include "model_test_support.h"
#include "tests/game/server_codes.h"

namespace vantrel::game {
namespace {

std::vector<QuickSlot> filledSlots() {
  std::vector<QuickSlot> slots(kQuickSlotCount);
  slots[0].item = "ITEM_HP_POTION";
  slots[5].group = "SKILL_SWORD";
  slots[50].action = 3;
  return slots;
}

TEST(RoutingFilter, ErrorFansOutAndNeverReachesTheDispatcher) {
  GameState state;
  state.character.notice = "kept";
  state.onServerEvent(kError, R"({"code":"PARTYMATCH_FULL"})", 0);
  state.onServerEvent(kError, R"({"code":"CHARACTER_SETTINGS_RATE_LIMITED"})", 0);
  state.onServerEvent(kError, R"({"code":42})", 0);
  EXPECT_EQ(state.quests.errorCount, 3);
  EXPECT_EQ(state.partyMatch.noticeSerial, 1);                     // only the party-match code counts
  state.onServerEvent(kError, R"({"code":"PARTYMATCH_FULL")", 0);  // does not parse
  state.onServerEvent(kError, "", 0);
  EXPECT_EQ(state.quests.errorCount, 3);
  EXPECT_EQ(state.partyMatch.noticeSerial, 1);
  EXPECT_EQ(state.character.notice, "kept");
  EXPECT_TRUE(state.notices.empty());
}

TEST(RoutingFilter, ErrorCodePrefixes) {
  struct Case {
    const char* code;
    bool voice;
    bool settings;
  } cases[] = {
      {"PARTY_VOICE_", true, false},        {"PARTY_VOICE_DENIED", true, false},
      {"PARTY_VOICE", false, false},        {"party_voice_x", false, false},
      {"CHARACTER_SETTINGS_", false, true}, {"CHARACTER_SETTINGS_RATE_LIMITED", false, true},
      {"CHARACTER_SETTINGS", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPartyVoiceErrorCode(c.code), c.voice) << c.code;
    EXPECT_EQ(isCharacterSettingsErrorCode(c.code), c.settings) << c.code;
  }
}

TEST(RoutingFilter, CombatEventsAreScreenedBeforeParsing) {
  GameState state;
  state.character.notice = "Level up!";
  // Neither marker: ignored, the pending notice stays for a later message.
  state.onServerEvent(kCombatEvents, R"({"events":[{"type":"damage","entityId":4}]})", 0);
  EXPECT_TRUE(state.notices.empty());
  EXPECT_EQ(state.character.notice, "Level up!");
  // A marker but no valid JSON: nothing applied.
  state.onServerEvent(kCombatEvents, R"({"events":[{"type":"leveled-up")", 0);
  EXPECT_EQ(state.character.notice, "Level up!");
  for (const char* marker : {"leveled-up", "pvp-state"}) {
    state.character.notice = "Level up!";
    state.notices.clear();
    state.onServerEvent(kCombatEvents,
                        std::string(R"({"events":[{"type":")") + marker + R"(","entityId":4}]})", 0);
    ASSERT_EQ(state.notices.size(), 1u) << marker;
    EXPECT_EQ(state.notices[0].text, "Level up!");
    EXPECT_TRUE(state.character.notice.empty());
  }
}

TEST(RoutingFilter, UnroutedAndUnparsedMessagesChangeNothing) {
  GameState state;
  state.inventory.gold = 7;
  state.onServerEvent(0x8023, R"({"gold":"900"})", 0);            // entity move: not ours
  state.onServerEvent(kCharacterChanged, R"({"gold":"900")", 0);  // broken payload
  state.onServerEvent(kCharacterChanged, R"({"gold":900})", 0);   // gold must be a text
  EXPECT_EQ(state.inventory.gold, 7u);
  const int32_t counter = state.inventory.changeCounter;
  state.onServerEvent(kCharacterChanged, R"({"gold":"18446744073709551615"})", 0);
  EXPECT_EQ(state.inventory.gold, 18446744073709551615ull);
  EXPECT_EQ(state.inventory.changeCounter, counter + 1);
  // A gold text that is no amount keeps the gold rather than zeroing it.
  state.onServerEvent(kCharacterChanged, R"({"gold":"12x"})", 0);
  EXPECT_EQ(state.inventory.gold, 18446744073709551615ull);
}

TEST(RoutingWorldEntry, OwnFactsAndGameVersion) {
  GameState state;
  state.npcServiceFlags["old"]["x"] = true;
  state.onServerEvent(kWorldEntered,
                      R"({"entityId":-1,"charName":"Alice","level":37,
                          "gameVersion":{"id":"v9","assetProfile":"hd","maximumItemDegree":11,
                                         "npcServices":{"shop":{"open":true,"tax":"no","sell":false},"bad":3}}})",
                      0);
  EXPECT_EQ(state.ownEntityId, 4294967295u);
  EXPECT_EQ(state.ownName, "Alice");
  EXPECT_EQ(state.chat.ownName, "Alice");
  EXPECT_EQ(state.level, 37);
  EXPECT_TRUE(state.hasGameVersion);
  EXPECT_EQ(state.gameVersionId, "v9");
  EXPECT_EQ(state.assetProfile, "hd");
  EXPECT_EQ(state.maximumItemDegree, 11);
  const std::map<std::string, std::map<std::string, bool>> flags = {
      {"shop", {{"open", true}, {"sell", false}}}};
  EXPECT_EQ(state.npcServiceFlags, flags);

  // A later entry without a game version clears what the last one set.
  state.onServerEvent(kWorldEntered, R"({"entityId":4711})", 0);
  EXPECT_EQ(state.ownEntityId, 4711u);
  EXPECT_FALSE(state.hasGameVersion);
  EXPECT_TRUE(state.gameVersionId.empty());
  EXPECT_EQ(state.maximumItemDegree, 0);
  EXPECT_TRUE(state.npcServiceFlags.empty());
}

TEST(RoutingWorldEntry, DoubleToU32) {
  struct Case {
    double in;
    uint32_t out;
  } cases[] = {{0, 0},
               {4711, 4711},
               {4294967295.0, 4294967295u},
               {4294967296.0, 0},
               {-1, 4294967295u},
               {-2147483648.0, 2147483648u},
               {-2147483649.0, 0},
               {12.9, 12},
               {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(doubleToU32(c.in), c.out) << c.in;
}

// Channel 16 plays with an empty bar; the player's own bar comes back when
// the same character leaves it.
TEST(RoutingWorldEntry, SpecialChannelSavesAndRestoresQuickSlots) {
  const std::vector<QuickSlot> empty(kQuickSlotCount);
  struct Case {
    const char* name;
    const char* leave;  // the entry after two channel-16 entries
    bool restored;
  } cases[] = {
      {"same character", R"({"channelId":3,"characterId":900})", true},
      {"other character", R"({"channelId":3,"characterId":901})", false},
      {"no character id", R"({"channelId":3})", false},
      {"channel missing", R"({"characterId":900})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState state;
    state.skills.slots = filledSlots();
    const uint32_t counter = state.skills.changeCounter;
    state.onServerEvent(kWorldEntered, R"({"channelId":16,"characterId":900})", 0);
    EXPECT_EQ(state.skills.slots, empty);
    EXPECT_GT(state.skills.changeCounter, counter);
    EXPECT_TRUE(state.flags[1]);
    // A second entry on channel 16 must not overwrite the saved bar with the empty one.
    state.skills.slots[2].item = "ITEM_TEMP";
    state.onServerEvent(kWorldEntered, R"({"channelId":16,"characterId":900})", 0);
    EXPECT_EQ(state.savedQuickSlots, filledSlots());
    state.onServerEvent(kWorldEntered, c.leave, 0);
    EXPECT_EQ(state.skills.slots, c.restored ? filledSlots() : empty);
    EXPECT_EQ(state.skills.slots.size(), size_t(kQuickSlotCount));
    EXPECT_TRUE(state.savedQuickSlots.empty());
    EXPECT_FALSE(state.flags[1]);
  }
}

TEST(RoutingWorldEntry, OrdinaryChannelLeavesQuickSlotsAlone) {
  GameState state;
  state.skills.slots = filledSlots();
  state.onServerEvent(kWorldEntered, R"({"channelId":3,"characterId":900})", 0);
  EXPECT_EQ(state.skills.slots, filledSlots());
  EXPECT_FALSE(state.flags[1]);
}

TEST(RoutingInventory, PotionResultsStartCooldownsOnlyWhenApplied) {
  struct Case {
    const char* name;
    const char* key;
    const char* message;
    int family;
    double length;  // 0: no cooldown started
    bool notice;
  } cases[] = {
      {"pill applied", "pill", R"({"operationId":"op","result":"applied"})", 3, 1100, true},
      {"purification applied", "purification", R"({"operationId":"op","result":"applied"})", 4, 20100, true},
      {"hp with vitals", "hp", R"({"operationId":"op","result":"applied","hp":10,"mp":5})", 0, 1000, true},
      {"hp without vitals", "hp", R"({"operationId":"op","result":"applied"})", 0, 0, true},
      {"refused", "pill", R"({"operationId":"op","result":"refused"})", 3, 0, false},
      {"no result", "pill", R"({"operationId":"op","hp":10,"mp":5})", 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState state;
    state.potionUses["op"] = {c.key, 0};
    state.useNotices["op"] = {"UIIT_MSG_USED", 0};
    state.onServerEvent(kInventoryChanged, c.message, 5000);
    EXPECT_TRUE(state.potionUses.empty());
    EXPECT_TRUE(state.useNotices.empty());
    EXPECT_EQ(state.cooldowns.potions[c.family].totalMs, c.length);
    EXPECT_EQ(state.cooldowns.potions[c.family].endMs, c.length > 0 ? 5000 + c.length : 0);
    ASSERT_EQ(state.notices.size(), c.notice ? 1u : 0u);
    if (c.notice) EXPECT_EQ(state.notices[0].code, "UIIT_MSG_USED");
  }
}

TEST(RoutingInventory, RenameAndSkinNeedAnAppliedResult) {
  GameState state;
  state.ownName = "Old";
  state.onServerEvent(
      kInventoryChanged,
      R"({"result":"refused","renamed":{"kind":"character","name":"New"},"skinRefCharId":1910})", 0);
  EXPECT_EQ(state.ownName, "Old");
  EXPECT_EQ(state.character.race, -1);
  EXPECT_TRUE(state.notices.empty());

  state.onServerEvent(
      kInventoryChanged,
      R"({"result":"applied","renamed":{"kind":"character","name":"New"},"skinRefCharId":14880})", 0);
  EXPECT_EQ(state.ownName, "New");
  EXPECT_EQ(state.chat.ownName, "New");
  EXPECT_TRUE(state.flags[0]);
  EXPECT_EQ(state.character.refCharId, 14880);
  EXPECT_EQ(state.character.race, 1);
  ASSERT_EQ(state.notices.size(), 1u);
  EXPECT_EQ(state.notices[0].code, "UIIT_MSG_CHAR_SKIN_CHANGE_SUCCESS");
}

TEST(RoutingInventory, DisplacedHandNotices) {
  // Items carry their type ids, so no catalog is needed.
  const char* sword = R"({"slot":6,"itemId":"a","codeName":"SWORD","typeIds":[3,1,6,1]})";
  const char* shield = R"({"slot":7,"itemId":"b","codeName":"SHIELD","typeIds":[3,1,4,1]})";
  const char* bow = R"({"slot":6,"itemId":"c","codeName":"BOW","typeIds":[3,1,6,2]})";
  auto items = [](std::vector<std::string> list) {
    std::string out = R"({"result":"applied","items":[)";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    return out + "]}";
  };
  auto atSlot = [](std::string item, int slot) {
    const size_t at = item.find("\"slot\":");
    const size_t end = item.find(',', at);
    return item.substr(0, at) + "\"slot\":" + std::to_string(slot) + item.substr(end);
  };
  struct Case {
    const char* name;
    std::string before, after;
    const char* notice;  // empty: none
  } cases[] = {
      {"two-handed weapon pushes the shield", items({sword, shield}), items({bow, atSlot(shield, 20)}),
       "@inv.shield_displaced"},
      {"shield pushes the two-handed weapon", items({bow}), items({atSlot(bow, 15), shield}),
       "@inv.weapon_displaced"},
      {"plain weapon swap", items({sword}), items({bow, atSlot(sword, 14)}), ""},
      {"shield moved to the bag by hand", items({sword, shield}), items({sword, atSlot(shield, 20)}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState state;
    state.onServerEvent(kInventoryChanged, c.before, 0);
    state.notices.clear();
    state.onServerEvent(kInventoryChanged, c.after, 0);
    if (*c.notice) {
      ASSERT_EQ(state.notices.size(), 1u);
      EXPECT_EQ(state.notices[0].text, c.notice);
    } else {
      EXPECT_TRUE(state.notices.empty());
    }
  }
}

TEST(RoutingChat, WhispersFollowTheSwitch) {
  struct Case {
    const char* message;
    bool allow;
    bool kept;
  } cases[] = {
      {R"({"channel":"whisper","senderName":"Bob","direction":"in","text":"hi"})", false, false},
      {R"({"channel":"whisper","senderName":"Bob","direction":"out","text":"hi"})", false, true},
      {R"({"channel":"whisper","senderName":"ALICE","text":"hi"})", false, true},  // own, by name
      {R"({"channel":"whisper","senderName":"Bob","direction":"in","text":"hi"})", true, true},
      {R"({"channel":"local","senderName":"Bob","text":"hi"})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GameState state;
    state.ownName = "alice";
    state.allowWhispers = c.allow;
    state.onServerEvent(kChatMessage, c.message, 0);
    EXPECT_EQ(state.chat.history.size(), c.kept ? 1u : 0u);
  }
}

TEST(RoutingParty, InvitesDeclinedWhenSwitchedOffUnlessTheFilterKeepsThem) {
  const char* invite = R"({"inviterEntityId":77,"inviterName":"Bob"})";
  struct Case {
    const char* name;
    bool allow;
    bool filterSet;
    bool filterSays;
    bool declined;
  } cases[] = {
      {"allowed", true, false, false, false},
      {"off, no filter", false, false, false, true},
      {"off, filter keeps", false, true, true, false},
      {"off, filter refuses", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState state;
    state.allowPartyInvites = c.allow;
    uint32_t seenId = 0;
    std::string seenName;
    if (c.filterSet)
      state.inviteFilter = [&](uint32_t id, const std::string& name) {
        seenId = id;
        seenName = name;
        return c.filterSays;
      };
    state.onServerEvent(kPartyInvite, invite, 0);
    if (c.filterSet) {
      EXPECT_EQ(seenId, 77u);
      EXPECT_EQ(seenName, "Bob");
    }
    EXPECT_EQ(state.party.invite.has_value(), !c.declined);
    if (c.declined) {
      ASSERT_EQ(state.pending.size(), 1u);
      EXPECT_EQ(state.pending[0].code, 0x0042);
      auto body = net::Json::parse(state.pending[0].json);
      ASSERT_TRUE(body);
      EXPECT_EQ(net::Json::numberOr(body->find("inviterEntityId"), -1), 77);
    } else {
      EXPECT_TRUE(state.pending.empty());
    }
  }
}

TEST(RoutingNpcTalk, OpenAndClose) {
  GameState state;
  state.npcRefOf = [](uint32_t id) { return id == 5 ? 1234u : 0u; };
  state.onServerEvent(kNpcTalkChanged, R"({"open":true,"rolesCleared":true})", 0);  // no NPC id
  EXPECT_FALSE(state.npcTalk.isOpen);
  EXPECT_EQ(state.npcTalk.openCounter, 0);
  state.onServerEvent(
      kNpcTalkChanged,
      R"({"npcEntityId":5,"open":true,"rolesCleared":true,"shopTax":{"fortressId":2,"taxRatio":10}})", 0);
  EXPECT_TRUE(state.npcTalk.isOpen);
  EXPECT_EQ(state.npcTalk.entityId, 5);
  EXPECT_EQ(state.npcTalk.npcRefId, 1234u);
  EXPECT_EQ(state.npcTalk.fortressId, 2);
  EXPECT_EQ(state.npcTalk.taxRatio, 10);
  EXPECT_EQ(state.npcTalk.openCounter, 1);
  ASSERT_EQ(state.notices.size(), 1u);
  EXPECT_EQ(state.notices[0].text, "@siege.npcNotHired");
  EXPECT_TRUE(state.notices[0].popup);

  state.onServerEvent(kNpcTalkChanged, R"({"npcEntityId":6,"open":false})", 0);  // another NPC
  EXPECT_TRUE(state.npcTalk.isOpen);
  const int32_t counter = state.npcTalk.changeCounter;
  state.onServerEvent(kNpcTalkChanged, R"({"npcEntityId":5,"open":false})", 0);
  EXPECT_FALSE(state.npcTalk.isOpen);
  EXPECT_EQ(state.npcTalk.changeCounter, counter + 1);
  state.onServerEvent(kNpcTalkChanged, R"({"npcEntityId":5,"open":false})", 0);  // already closed
  EXPECT_EQ(state.npcTalk.changeCounter, counter + 1);
  EXPECT_EQ(state.npcTalk.openCounter, 1);

  // No fortress: no tax, and hired roles raise nothing.
  state.notices.clear();
  state.onServerEvent(kNpcTalkChanged,
                      R"({"npcEntityId":5,"open":true,"shopTax":{"fortressId":0,"taxRatio":10}})", 0);
  EXPECT_EQ(state.npcTalk.taxRatio, 0);
  EXPECT_EQ(state.npcTalk.openCounter, 2);
  EXPECT_TRUE(state.notices.empty());
  // Numbers out of range saturate.
  state.onServerEvent(kNpcTalkChanged,
                      R"({"npcEntityId":5,"open":true,"shopTax":{"fortressId":1e20,"taxRatio":1e300}})", 0);
  EXPECT_EQ(state.npcTalk.fortressId, INT32_MAX);
  EXPECT_EQ(state.npcTalk.taxRatio, INT32_MAX);

  // Leaving the world closes the record and keeps the opening's facts.
  state.reset();
  EXPECT_FALSE(state.npcTalk.isOpen);
  EXPECT_EQ(state.npcTalk.entityId, 0);
  EXPECT_EQ(state.npcTalk.openCounter, 3);
}

TEST(RoutingCommunity, MemoNotices) {
  GameState state;
  state.community.unreadMemos = 2;
  state.community.blocked = {"Eve"};
  state.onServerEvent(kCommunityChanged, R"({})", 0);
  EXPECT_TRUE(state.chat.isBlocked("Eve"));
  ASSERT_EQ(state.notices.size(), 1u);
  EXPECT_EQ(state.notices[0].text, "@memo.unread");
  EXPECT_EQ(state.notices[0].arg, "2");
  state.onServerEvent(kCommunityChanged, R"({})", 0);  // shown once per run
  EXPECT_EQ(state.notices.size(), 1u);
  state.onServerEvent(kCommunityChanged, R"({"reason":"memo-received"})", 0);
  ASSERT_EQ(state.notices.size(), 2u);
  EXPECT_EQ(state.notices[1].text, "@memo.new");

  GameState quiet;
  quiet.allowMessages = false;
  quiet.community.unreadMemos = 2;
  quiet.onServerEvent(kCommunityChanged, R"({"reason":"memo-received"})", 0);
  EXPECT_TRUE(quiet.notices.empty());
  EXPECT_FALSE(quiet.memoNoticeShown);
}

TEST(RoutingCommunity, CommunityNoticeKeys) {
  struct Case {
    const char* message;
    bool allowMessages;
    const char* code;  // null: no notice
    const char* text;
    const char* arg;
  } cases[] = {
      {R"({"key":"COMMUNITY_MEMO_SENT","name":"Bob"})", true, "", "@memo.sent", "Bob"},
      {R"({"key":"COMMUNITY_MEMO_SENT"})", false, nullptr, "", ""},
      {R"({"key":"COMMUNITY_FRIEND_ADDED","name":"Bob"})", false, "COMMUNITY_FRIEND_ADDED", "", "Bob"},
      {R"({"key":"COMMUNITY_MEMO_FULL","name":7})", true, "COMMUNITY_MEMO_FULL", "", ""},
      {R"({"key":5})", true, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GameState state;
    state.allowMessages = c.allowMessages;
    state.onServerEvent(kCommunityNotice, c.message, 0);
    if (!c.code) {
      EXPECT_TRUE(state.notices.empty());
      continue;
    }
    ASSERT_EQ(state.notices.size(), 1u);
    EXPECT_EQ(state.notices[0].code, c.code);
    EXPECT_EQ(state.notices[0].text, c.text);
    EXPECT_EQ(state.notices[0].arg, c.arg);
  }
}

TEST(RoutingQuickSlots, OwnAnswersIgnoredAndEmptyingPushBackSendsOurBar) {
  struct Case {
    const char* message;
    bool applied;
  } cases[] = {
      {R"({"operationId":"","slots":[{"item":"ITEM_X"}]})", true},
      {R"({"operationId":0,"slots":[{"item":"ITEM_X"}]})", true},
      {R"({"operationId":false,"slots":[{"item":"ITEM_X"}]})", true},
      {R"({"slots":[{"item":"ITEM_X"}]})", true},
      {R"({"operationId":"op-1","slots":[{"item":"ITEM_X"}]})", false},
      {R"({"operationId":3,"slots":[{"item":"ITEM_X"}]})", false},
      {R"({"operationId":true,"slots":[{"item":"ITEM_X"}]})", false},
      {R"({"slots":{"item":"ITEM_X"}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GameState state;
    state.onServerEvent(kQuickSlotsChanged, c.message, 0);
    EXPECT_EQ(state.skills.slots[0].item, c.applied ? "ITEM_X" : "");
    EXPECT_TRUE(state.pending.empty());
  }

  GameState state;
  state.skills.slots = filledSlots();
  state.onServerEvent(kQuickSlotsChanged, R"({"slots":[{},{}]})", 0);
  EXPECT_EQ(state.skills.slots, filledSlots());
  ASSERT_EQ(state.pending.size(), 1u);
  EXPECT_EQ(state.pending[0].code, 0x00b7);
  auto body = net::Json::parse(state.pending[0].json);
  ASSERT_TRUE(body);
  const net::Json* slots = body->find("slots");
  ASSERT_TRUE(slots && slots->type == net::Json::Type::Array);
  ASSERT_EQ(slots->arrayValue.size(), size_t(kQuickSlotCount));
  EXPECT_EQ(net::jsonString(slots->arrayValue[0].find("item")), "ITEM_HP_POTION");
  EXPECT_TRUE(body->find("autoPotion"));
}

TEST(RoutingFreePvp, PendingResultRaisedOnce) {
  GameState state;
  state.freePvp.pendingResult = "UIIT_MGS_ERR_FRPVP_ON_CANCEL";
  state.onServerEvent(kFreePvpChanged, R"({"status":"idle"})", 0);
  state.onServerEvent(kFreePvpChanged, R"({"status":"idle"})", 0);
  ASSERT_EQ(state.notices.size(), 1u);
  EXPECT_EQ(state.notices[0].code, "UIIT_MGS_ERR_FRPVP_ON_CANCEL");
  EXPECT_TRUE(state.freePvp.pendingResult.empty());
}

}  // namespace
}  // namespace vantrel::game
