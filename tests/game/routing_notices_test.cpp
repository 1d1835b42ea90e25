// Notices and side effects the dispatcher derives from what a model reports
// after applying a message: party leader changes, party-matching results,
// job reward gold and a guild that left its union.
#include <gtest/gtest.h>

#include <string>

#include "game/state/game_state.h"
#include "tests/game/server_codes.h"

namespace vantrel::game {
namespace {

TEST(RoutingNotices, PartyLeaderChangeWithinTheSameParty) {
  GameState state;
  state.onServerEvent(kPartyChanged, R"({"partyId":5,"leaderEntityId":10,"members":[]})", 0);
  state.onServerEvent(kPartyChanged, R"({"partyId":5,"leaderEntityId":10,"members":[]})", 0);
  state.onServerEvent(kPartyChanged, R"({"partyId":6,"leaderEntityId":11,"members":[]})", 0);  // a new party
  EXPECT_TRUE(state.notices.empty());
  state.onServerEvent(kPartyChanged, R"({"partyId":6,"leaderEntityId":12,"members":[]})", 0);
  ASSERT_EQ(state.notices.size(), 1u);
  EXPECT_EQ(state.notices[0].code, "UIIT_MSG_PARTY_MASTER_SUCCESS");
}

TEST(RoutingNotices, PartyMatchResults) {
  struct Case {
    const char* message;
    const char* code;  // empty: no notice
  } cases[] = {
      {R"({"result":"PARTYMATCH_REGISTERED","entries":[]})", "UIIT_MSG_PARTYMATCH_REGISTERED"},
      {R"({"result":"","entries":[]})", ""},
      {R"({"entries":[]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GameState state;
    state.onServerEvent(kPartyMatchChanged, c.message, 0);
    if (*c.code) {
      ASSERT_EQ(state.notices.size(), 1u);
      EXPECT_EQ(state.notices[0].code, c.code);
    } else {
      EXPECT_TRUE(state.notices.empty());
    }
  }
}

TEST(RoutingNotices, TrijobSuitCooldownAndRewardGold) {
  GameState state;
  state.inventory.gold = 10;
  state.onServerEvent(kTrijobChanged, R"({"trijob":{"suitCooldownRemainingMs":3000}})", 1000);
  EXPECT_EQ(state.cooldowns.suitCooldownEndMs, 4000);
  EXPECT_EQ(state.inventory.gold, 10u);
  state.npcServices.rewardGold = "987654321987";
  const int32_t counter = state.inventory.changeCounter;
  state.onServerEvent(kTrijobChanged, R"({"trijob":{}})", 1000);
  EXPECT_EQ(state.inventory.gold, 987654321987u);
  EXPECT_EQ(state.inventory.changeCounter, counter + 1);
}

TEST(RoutingNotices, GuildWithoutAllianceClearsTheUnion) {
  GameState state;
  state.guildUnion.allianceId = 3;
  state.guildUnion.guilds = {1, 2};
  state.guild.allianceId = 3;
  state.onServerEvent(kGuildChanged, R"({"guild":{}})", 0);
  EXPECT_EQ(state.guildUnion.guilds.size(), 2u);
  state.guild.allianceId = 0;
  state.onServerEvent(kGuildChanged, R"({"guild":{}})", 0);
  EXPECT_TRUE(state.guildUnion.guilds.empty());
  EXPECT_EQ(state.guildUnion.allianceId, 0);
}

}  // namespace
}  // namespace vantrel::game
