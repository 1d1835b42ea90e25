// The friend and quest delta merge in front of the social models.
#include "game/model/social/delta_merge_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/json.h"

namespace vantrel::game {
namespace {

constexpr const char* kFriends =
    R"({"friends":[{"characterId":1,"name":"A","online":true,"channelId":2},)"
    R"({"characterId":2,"name":"B","online":false},{"characterId":1.7,"name":"A2","online":true}],"x":1})";

TEST(DeltaMergeCommunity, StatusDeltasBecomeTheWholeList) {
  DeltaMergeCache cache;
  // Nothing held yet: a delta passes unmerged.
  EXPECT_FALSE(cache.mergeCommunity(R"({"friendStatus":{"characterId":1,"online":false}})"));
  EXPECT_FALSE(cache.mergeCommunity(kFriends));
  ASSERT_TRUE(cache.community);

  struct Case {
    const char* delta;
    std::optional<std::string> whole;
  } cases[] = {
      // Offline drops the channel of every matching friend (1.7 counts as 1).
      {R"({"friendStatus":{"characterId":1,"online":false},"reason":"logout"})",
       R"({"friends":[{"characterId":1,"name":"A","online":false},{"characterId":2,"name":"B","online":false},)"
       R"({"characterId":1.7,"name":"A2","online":false}],"x":1,"reason":"logout"})"},
      // Online with a channel: the channel becomes the last member, as an integer.
      {R"({"friendStatus":{"characterId":2,"online":true,"channelId":3.9}})",
       R"({"friends":[{"characterId":1,"name":"A","online":false},{"characterId":2,"name":"B","online":true,)"
       R"("channelId":3},{"characterId":1.7,"name":"A2","online":false}],"x":1})"},
      // Online without a numeric channel: none.
      {R"({"friendStatus":{"characterId":2,"online":true,"channelId":"4"}})",
       R"({"friends":[{"characterId":1,"name":"A","online":false},{"characterId":2,"name":"B","online":true},)"
       R"({"characterId":1.7,"name":"A2","online":false}],"x":1})"},
      // A friend not in the list: the list as it is, with the delta's reason.
      {R"({"friendStatus":{"characterId":9,"online":true},"reason":{"k":1}})",
       R"({"friends":[{"characterId":1,"name":"A","online":false},{"characterId":2,"name":"B","online":true},)"
       R"({"characterId":1.7,"name":"A2","online":false}],"x":1,"reason":{"k":1}})"},
      {R"({"friendStatus":{"characterId":"2","online":true}})", std::nullopt},
      {R"({"friendStatus":{"characterId":2,"online":1}})", std::nullopt},
      {R"({"friendStatus":[],"friends":[]})", std::nullopt},
      {R"({"note":"friendStatus","friendStatus":5})", std::nullopt},
      {R"("friendStatus")", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    std::optional<std::string> got = cache.mergeCommunity(c.delta);
    ASSERT_EQ(got.has_value(), c.whole.has_value());
    if (got) EXPECT_EQ(*got, *c.whole);
  }
  // The held list never takes a delta's reason, and a text naming
  // "friendStatus" anywhere is no whole list to remember.
  EXPECT_FALSE(cache.community->contains("reason"));
  EXPECT_FALSE(cache.mergeCommunity(R"({"friends":[],"note":"friendStatus"})"));
  EXPECT_EQ(cache.community->find("friends")->arrayValue.size(), 3u);

  cache.reset();
  EXPECT_FALSE(cache.community);
  EXPECT_FALSE(cache.mergeCommunity(R"({"friendStatus":{"characterId":1,"online":false}})"));
}

TEST(DeltaMergeQuests, DeltasApplyOnlyToTheHeldVersion) {
  DeltaMergeCache cache;
  // A whole list without a version is not kept.
  EXPECT_FALSE(cache.mergeQuests(R"({"quests":[{"questId":1}],"questsVersion":"3"})"));
  EXPECT_EQ(cache.questsVersion, -1);
  EXPECT_FALSE(
      cache.mergeQuests(R"({"quests":[{"questId":1,"s":"a"},{"questId":2},{"q":0}],"questsVersion":4})"));
  EXPECT_EQ(cache.questsVersion, 4);

  // A base other than the held version is not merged and changes nothing.
  EXPECT_FALSE(cache.mergeQuests(R"({"questsDelta":{"base":3,"version":5,"removed":[1]}})"));
  EXPECT_FALSE(cache.mergeQuests(R"({"questsDelta":{"base":4}})"));
  EXPECT_EQ(cache.quests.size(), 3u);

  // Removal runs before the upserts; a match is replaced in place, a new one
  // appended; the members of the message stay, "quests" goes last.
  std::optional<std::string> merged =
      cache.mergeQuests(R"({"a":1,"questsDelta":{"base":4.9,"version":6,"removed":[2,"1",-1],)"
                        R"("upserts":[{"questId":1,"s":"b"},{"questId":2,"s":"new"}]},"z":2})");
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, R"({"a":1,"z":2,"quests":[{"questId":1,"s":"b"},{"questId":2,"s":"new"}]})");
  EXPECT_EQ(cache.questsVersion, 6);

  // An existing "quests" member is replaced where it stands.
  merged = cache.mergeQuests(R"({"quests":null,"questsDelta":{"base":6,"version":7,"removed":[1]}})");
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, R"({"quests":[{"questId":2,"s":"new"}]})");

  // Texts without either key are not parsed at all.
  EXPECT_FALSE(cache.mergeQuests(R"({"quests":[]})"));
  EXPECT_EQ(cache.questsVersion, 7);
  cache.reset();
  EXPECT_EQ(cache.questsVersion, -1);
  EXPECT_TRUE(cache.quests.empty());
}

}  // namespace
}  // namespace vantrel::game
