#include <gtest/gtest.h>

#include "core/json.h"
#include "game/social/party_model.h"

namespace vantrel::game {
namespace {

net::Json parse(std::string_view text) {
  auto json = net::Json::parse(text);
  EXPECT_TRUE(json.has_value()) << text;
  return json ? *json : net::Json();
}

constexpr const char* kParty = R"({"partyId":9,"leaderEntityId":100,"expMode":"share","itemMode":"share","allowInvite":true,
  "members":[{"entityId":100,"name":"Alice","level":30,"hp":50,"maxHp":100,"regionId":24744,"x":1.5,"z":2,"channelId":3,
              "jobType":7,"buffs":[{"skillCode":"SK_A"},{"skillCode":"SK_B","ownerCopy":true},{"skillCode":""}]},
             5,
             {"entityId":200,"name":"Bob","inRange":false,"offline":true,"dead":1}]})";

TEST(SocialParty, FullPartyRead) {
  PartyModel party;
  EXPECT_FALSE(party.applyParty(parse("[]")));
  ASSERT_TRUE(party.applyParty(parse(kParty)));
  EXPECT_EQ(party.partyId, 9);
  EXPECT_EQ(party.expMode, "share");
  EXPECT_TRUE(party.allowInvite);
  EXPECT_FALSE(party.leaderChanged);
  ASSERT_EQ(party.members.size(), 2u);
  const PartyMember& alice = party.members[0];
  EXPECT_TRUE(alice.hasPosition);
  EXPECT_TRUE(alice.hasChannel);
  EXPECT_TRUE(alice.inRange);
  EXPECT_EQ(alice.jobType, 0);
  EXPECT_EQ(alice.buffs, (std::vector<std::string>{"SK_A", "SK_B"}));
  EXPECT_EQ(alice.nonCopyBuffs, (std::vector<std::string>{"SK_A"}));
  const PartyMember& bob = party.members[1];
  EXPECT_FALSE(bob.inRange);
  EXPECT_TRUE(bob.offline);
  EXPECT_FALSE(bob.dead);
  EXPECT_FALSE(bob.hasPosition);
  EXPECT_EQ(party.changeCounter, 1u);
}

TEST(SocialParty, LeaderChangeAndPartyEnd) {
  PartyModel party;
  party.applyParty(parse(R"({"partyId":9,"leaderEntityId":100})"));
  EXPECT_FALSE(party.leaderChanged);  // first party after none
  party.applyParty(parse(R"({"partyId":9,"leaderEntityId":200,"expMode":"share"})"));
  EXPECT_TRUE(party.leaderChanged);
  party.applyParty(parse(R"({"partyId":9,"leaderEntityId":200,"expMode":""})"));
  EXPECT_FALSE(party.leaderChanged);
  EXPECT_EQ(party.expMode, "share");
  party.applyParty(parse(R"({"partyId":"9","allowInvite":true})"));
  EXPECT_EQ(party.partyId, -1);
  EXPECT_EQ(party.leaderEntityId, 0);
  EXPECT_EQ(party.expMode, "share");
  PartyModel fromZeroLeader;
  fromZeroLeader.applyParty(parse(R"({"partyId":1})"));
  fromZeroLeader.applyParty(parse(R"({"partyId":1,"leaderEntityId":5})"));
  EXPECT_FALSE(fromZeroLeader.leaderChanged);
}

TEST(SocialParty, MemberDeltas) {
  PartyModel party;
  party.applyParty(parse(kParty));
  const uint32_t base = party.changeCounter;
  struct Case {
    const char* msg;
    bool changed;
  };
  const Case refused[] = {
      {R"({"partyId":8,"members":[{"entityId":100,"level":31}]})", false},
      {R"({"partyId":9,"members":[]})", false},
      {R"({"members":[{"entityId":100,"level":31}]})", false},
      {R"({"partyId":9,"members":[{"entityId":100,"level":30,"hp":50}]})", false},   // same values
      {R"({"partyId":9,"members":[{"entityId":100,"name":"X","offline":true}]})", false},
      {R"({"partyId":9,"members":[{"entityId":999,"level":1}]})", false},
  };
  for (const Case& c : refused) EXPECT_EQ(party.applyMemberChanges(parse(c.msg)), c.changed) << c.msg;
  EXPECT_EQ(party.changeCounter, base);
  EXPECT_EQ(party.members[0].name, "Alice");

  party.leaderChanged = true;
  EXPECT_TRUE(party.applyMemberChanges(parse(R"({"partyId":9,"members":[{"entityId":100,"x":7}]})")));
  const PartyMember& alice = party.members[0];
  EXPECT_FALSE(alice.hasPosition);
  EXPECT_EQ(alice.regionId, 0);
  EXPECT_EQ(alice.z, 0);
  EXPECT_EQ(alice.x, 7);
  EXPECT_FALSE(party.leaderChanged);
  EXPECT_EQ(party.changeCounter, base + 1);

  EXPECT_TRUE(party.applyMemberChanges(parse(R"({"partyId":9,"members":[{"entityId":200,"inRange":3}]})")));
  EXPECT_TRUE(party.members[1].inRange);
  // Only the non-copy list changes: applied, not counted.
  EXPECT_FALSE(party.applyMemberChanges(
      parse(R"({"partyId":9,"members":[{"entityId":100,"buffs":[{"skillCode":"SK_A","ownerCopy":true},{"skillCode":"SK_B"}]}]})")));
  EXPECT_EQ(party.members[0].nonCopyBuffs, (std::vector<std::string>{"SK_B"}));
}

TEST(SocialParty, InvitationsAndIntents) {
  PartyModel party;
  EXPECT_EQ(party.inviteIntent(42).json, R"({"targetEntityId":42})");
  party.draftExpMode = "share";
  party.draftSet = true;
  EXPECT_EQ(party.inviteIntent(42).json, R"({"targetEntityId":42,"expMode":"share","itemMode":"free"})");

  const Intent none = party.respondInvite(true);
  EXPECT_EQ(none.code, 0x0042);
  EXPECT_EQ(none.json, R"({"inviterEntityId":0,"accept":true})");
  EXPECT_EQ(party.changeCounter, 0u);

  party.applyInvite(parse(R"({"inviterEntityId":5,"inviterName":"A"})"));
  party.applyInvite(parse(R"({"inviterEntityId":6,"inviterName":"B","expiresInMs":30000})"));
  EXPECT_EQ(party.inviteSerial, 2u);
  ASSERT_TRUE(party.invite);
  EXPECT_EQ(party.invite->inviterName, "B");
  EXPECT_EQ(party.respondInvite(false).json, R"({"inviterEntityId":6,"accept":false})");
  EXPECT_FALSE(party.invite);
  const uint32_t counter = party.changeCounter;
  party.dismissInvite();
  EXPECT_EQ(party.changeCounter, counter);

  PartyModel fresh;
  fresh.expMode = "share";
  fresh.reset();
  EXPECT_EQ(fresh.changeCounter, 1u);
  EXPECT_EQ(fresh.expMode, "free");
}

}  // namespace
}  // namespace vantrel::game
