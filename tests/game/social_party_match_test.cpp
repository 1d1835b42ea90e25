// Party matching: listings kept across answers without entries, join requests
// shown one at a time and lapsing after 29 s, the display filter, the five
// requests and the notice serial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "game/social/party_match.h"

namespace vantrel::game {
namespace {

net::Json parse(const std::string& text) {
  auto j = net::Json::parse(text);
  EXPECT_TRUE(j.has_value()) << text;
  return j ? *j : net::Json();
}

std::vector<std::string> leaders(const std::vector<PartyListing>& list) {
  std::vector<std::string> out;
  for (const PartyListing& l : list) out.push_back(l.leaderName);
  return out;
}

TEST(SocialPartyMatch, ListingsResultAndEntityIds) {
  PartyMatchModel m;
  EXPECT_FALSE(m.applyListings(parse("[1]")));
  EXPECT_EQ(m.changeCounter, 0u);

  ASSERT_TRUE(m.applyListings(parse(R"({"result":"PARTYMATCH_OK","entries":[
      {"listingId":7.9,"leaderEntityId":4294967295,"leaderName":"Ann","minLevel":"3","job":1},
      5,
      {"listingId":8,"leaderEntityId":-1,"leaderName":"Bo"},
      {"listingId":9,"leaderEntityId":4294967296},
      {"listingId":10,"leaderEntityId":-2147483649}]})")));
  ASSERT_EQ(m.listings.size(), 4u);  // the number 5 is skipped
  EXPECT_EQ(m.listings[0].listingId, 7);
  EXPECT_EQ(m.listings[0].leaderEntityId, 4294967295u);
  EXPECT_EQ(m.listings[0].minLevel, 0);  // a text is not a number
  EXPECT_EQ(m.listings[1].leaderEntityId, 4294967295u);  // -1 keeps its low 32 bits
  EXPECT_EQ(m.listings[2].leaderEntityId, 0u);
  EXPECT_EQ(m.listings[3].leaderEntityId, 0u);
  EXPECT_EQ(m.result, "PARTYMATCH_OK");
  EXPECT_EQ(PartyMatchModel::findListing(m.listings, 8), &m.listings[1]);
  EXPECT_EQ(PartyMatchModel::findListing(m.listings, 99), nullptr);

  // Without "entries" the listings stay; the result is replaced (cleared).
  ASSERT_TRUE(m.applyListings(parse(R"({"entries":{}})")));
  EXPECT_EQ(m.listings.size(), 4u);
  EXPECT_EQ(m.result, "");
  EXPECT_EQ(m.changeCounter, 2u);

  m.noticeSerial = 5;
  m.clear();
  EXPECT_TRUE(m.listings.empty());
  EXPECT_EQ(m.noticeSerial, 5u);
}

TEST(SocialPartyMatch, JoinRequestsQueueRefreshAndLapse) {
  PartyMatchModel m;
  auto request = [&](int id, const char* name) {
    return m.applyJoinRequest(parse("{\"applicantEntityId\":" + std::to_string(id) + ",\"applicantName\":\"" +
                                    name + "\",\"level\":40}"));
  };
  EXPECT_FALSE(m.applyJoinRequest(parse("\"x\"")));
  ASSERT_TRUE(request(1, "A"));
  EXPECT_EQ(m.changeCounter, 1u);
  m.tick(10);
  request(1, "A again");  // the shown applicant: age back to 0, nothing else
  EXPECT_EQ(m.applicant->age, 0.0f);
  EXPECT_EQ(m.applicant->applicantName, "A");
  EXPECT_EQ(m.changeCounter, 1u);

  request(2, "B");
  m.tick(20);
  request(2, "B again");  // already queued: not even its age changes
  request(3, "C");
  ASSERT_EQ(m.applicantQueue.size(), 2u);
  EXPECT_EQ(m.applicantQueue[0].age, 20.0f);
  EXPECT_EQ(m.changeCounter, 1u);

  // A at 28.5 s, B at 28.5 s, C at 8.5 s; half a second later A lapses, B has
  // waited 29 s too and is discarded, C is shown keeping its age.
  m.tick(8.5f);
  EXPECT_EQ(m.applicant->applicantEntityId, 1u);
  m.tick(0.5f);
  ASSERT_TRUE(m.applicant.has_value());
  EXPECT_EQ(m.applicant->applicantEntityId, 3u);
  EXPECT_EQ(m.applicant->age, 9.0f);
  EXPECT_TRUE(m.applicantQueue.empty());
  EXPECT_EQ(m.changeCounter, 2u);

  // Answering retires the shown applicant; with none shown the id is 0.
  Intent answer = m.respondIntent(true);
  EXPECT_EQ(answer.code, 0x0067);
  EXPECT_EQ(answer.json, R"({"action":"respond","applicantEntityId":3,"accept":true})");
  EXPECT_FALSE(m.applicant.has_value());
  answer = m.respondIntent(false);
  EXPECT_EQ(answer.json, R"({"action":"respond","applicantEntityId":0,"accept":false})");
  EXPECT_EQ(m.changeCounter, 4u);
}

TEST(SocialPartyMatch, RequestTexts) {
  PartyMatchModel m;
  struct Case {
    Intent intent;
    const char* json;
  };
  const Case cases[] = {
      {m.listIntent(), R"({"action":"list"})"},
      {m.joinIntent(4294967295u), R"({"action":"join","listingId":4294967295})"},
      {m.deleteIntent(12), R"({"action":"delete","listingId":12})"},
      {m.registerIntent("Come \"on\"", "trade", 10, 30, "share", "free"),
       R"({"action":"register","title":"Come \"on\"","purpose":"trade","minLevel":10,"maxLevel":30,"expMode":"share","itemMode":"free"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.intent.code, 0x0067);
    EXPECT_EQ(c.intent.json, c.json);
  }
}

TEST(SocialPartyMatch, FilterOrdersOwnListingFirstAndAppliesEveryRule) {
  PartyMatchModel m;
  ASSERT_TRUE(m.applyListings(parse(R"({"entries":[
      {"leaderName":"Alice","leaderEntityId":1,"purpose":"hunting","minLevel":10,"maxLevel":30,"job":0},
      {"leaderName":"Kalis","leaderEntityId":2,"purpose":"trade","minLevel":10,"maxLevel":29,"job":0},
      {"leaderName":"Al","leaderEntityId":3,"purpose":"hunting","minLevel":1,"maxLevel":99,"job":0},
      {"leaderName":"Trader","leaderEntityId":4,"purpose":"trade","minLevel":50,"maxLevel":60,"job":1},
      {"leaderName":"Hunter","leaderEntityId":5,"purpose":"hunting","minLevel":1,"maxLevel":99,"job":3},
      {"leaderName":"Thief","leaderEntityId":6,"purpose":"hunting","minLevel":1,"maxLevel":99,"job":2},
      {"leaderName":"Me","leaderEntityId":9,"purpose":"trade","minLevel":90,"maxLevel":99,"job":2}]})")));
  struct Case {
    const char* name;
    ListingFilter filter;
    int32_t job;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"search text", {"  ALI ", 0, 0, 2, 0, 0}, 0, {"Alice", "Kalis"}},
      {"min level", {"", 30, 0, 2, 0, 0}, 0, {"Alice", "Al"}},
      {"max level", {"", 0, 5, 2, 0, 0}, 0, {"Al"}},
      {"hunting", {"", 0, 0, 0, 0, 0}, 0, {"Alice", "Al"}},
      {"trade", {"", 0, 0, 1, 0, 0}, 0, {"Kalis"}},
      {"jobs 1 and 3", {"", 0, 0, 2, 0, 0}, 3, {"Trader", "Hunter"}},
      {"job 2", {"", 0, 0, 2, 0, 0}, 2, {"Thief", "Me"}},
      {"own listing first", {"x", 0, 0, 0, 9, 0}, 0, {"Me"}},
      {"party leader's listing first", {"", 0, 0, 2, 0, 5}, 0, {"Hunter", "Alice", "Kalis", "Al"}},
  };
  for (const Case& c : cases) EXPECT_EQ(leaders(m.filteredListings(c.filter, c.job)), c.expected) << c.name;
}

TEST(SocialPartyMatch, NoticeSerialCountsMatchingKeys) {
  struct Case {
    const char* key;
    bool counts;
  };
  const Case cases[] = {{"PARTYMATCH_", true},         {"PARTYMATCH_FULL", true}, {"PARTY_FULL", true},
                        {"PARTY_FULL_FREE", true},     {"PARTY_FULL_FREE_X", false}, {"PARTYMATCH", false},
                        {"partymatch_x", false},       {"", false}};
  for (const Case& c : cases) {
    PartyMatchModel m;
    m.countNotice(c.key);
    EXPECT_EQ(m.noticeSerial, c.counts ? 1u : 0u) << c.key;
  }
}

TEST(SocialPartyMatch, JobsCompatible) {
  EXPECT_TRUE(jobsCompatible(1, 3));
  EXPECT_TRUE(jobsCompatible(3, 1));
  EXPECT_TRUE(jobsCompatible(2, 2));
  EXPECT_FALSE(jobsCompatible(2, 1));
  EXPECT_FALSE(jobsCompatible(0, 1));
}

}  // namespace
}  // namespace vantrel::game
