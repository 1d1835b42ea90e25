// The unique monster tracker: the list of the last message, the channel
// default, the server clock offset, and what a reset keeps.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"
#include "game/state/unique_tracker.h"

namespace vantrel::game {
namespace {

net::Json parse(const std::string& text) {
  auto j = net::Json::parse(text);
  EXPECT_TRUE(j.has_value()) << text;
  return j ? *j : net::Json();
}

TEST(StateUniqueTracker, ReadsEntriesAndDropsNamelessOnes) {
  UniqueTracker t;
  t.apply(parse(R"({"channelId":3,"serverTimeMs":100500,"uniques":[
      {"codeName":"MOB_TIGER","status":"alive","appearedAt":1000},
      {"codeName":"","status":"alive"},
      7,
      {"codeName":"MOB_URU","status":"dead","appearedAt":2000.5,"killedAt":3000,"killer":"Bob"},
      {"codeName":"MOB_KERBEROS","status":"Dead"},
      {"codeName":"MOB_IVY","status":2}]})"),
          500);
  ASSERT_EQ(t.uniques.size(), 4u);
  EXPECT_EQ(t.uniques[0].codeName, "MOB_TIGER");
  EXPECT_EQ(t.uniques[0].status, UniqueAlive);
  EXPECT_EQ(t.uniques[0].appearedAt, 1000);
  EXPECT_EQ(t.uniques[0].killedAt, -1);
  EXPECT_EQ(t.uniques[1].status, UniqueDead);
  EXPECT_EQ(t.uniques[1].appearedAt, 2000.5);
  EXPECT_EQ(t.uniques[1].killedAt, 3000);
  EXPECT_EQ(t.uniques[1].killer, "Bob");
  EXPECT_EQ(t.uniques[2].status, UniqueUnknown);  // letter case counts
  EXPECT_EQ(t.uniques[3].status, UniqueUnknown);  // a number is not a status
  EXPECT_EQ(t.channelId, 3);
  EXPECT_EQ(t.serverOffsetMs, 100000);
  EXPECT_TRUE(t.received);
  EXPECT_EQ(t.changeCounter, 1);

  // The next message without channel or server time falls back to 1 and 0.
  t.apply(parse(R"({"uniques":[],"serverTimeMs":"100"})"), 900);
  EXPECT_TRUE(t.uniques.empty());
  EXPECT_TRUE(t.received);
  EXPECT_EQ(t.channelId, 1);
  EXPECT_EQ(t.serverOffsetMs, 0);
  EXPECT_EQ(t.changeCounter, 2);
}

TEST(StateUniqueTracker, MessageWithoutListChangesNothing) {
  UniqueTracker t;
  t.apply(parse(R"({"channelId":4,"serverTimeMs":50,"uniques":[{"codeName":"A"}]})"), 0);
  for (const char* text : {R"({"channelId":2})", R"({"uniques":{}})", "[]", "null"}) {
    t.apply(parse(text), 10);
    EXPECT_EQ(t.uniques.size(), 1u) << text;
    EXPECT_EQ(t.channelId, 4) << text;
    EXPECT_EQ(t.changeCounter, 1) << text;
  }
}

TEST(StateUniqueTracker, ResetKeepsChannelAndOffset) {
  UniqueTracker t;
  t.apply(parse(R"({"channelId":5,"serverTimeMs":1000,"uniques":[{"codeName":"A"}]})"), 400);
  t.reset();
  EXPECT_TRUE(t.uniques.empty());
  EXPECT_FALSE(t.received);
  EXPECT_EQ(t.channelId, 5);
  EXPECT_EQ(t.serverOffsetMs, 600);
  EXPECT_EQ(t.changeCounter, 2);
}

}  // namespace
}  // namespace vantrel::game
