// The login flow's readers of gateway JSON and texts, and its failure record.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>

#include "app/session/login_flow.h"
#include "core/json.h"

namespace vantrel_app {
namespace {

using vantrel::net::GatewayError;
using vantrel::net::Json;

Json json(const std::string& text) {
  return *Json::parse(text);
}

// The UTC calendar time in ms, from the C library as an independent reckoning.
int64_t isoUtcMs(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return int64_t(timegm(&t)) * 1000;
}

TEST(LoginReaders, IsoTimesAreUtcWithAtMostMillisecondPrecision) {
  const int64_t base = isoUtcMs(2024, 3, 5, 6, 7, 8);
  struct Case {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"2024-03-05T06:07:08Z", base},  // 20 characters: the zone letter is ignored
      {"2024-03-05T06:07:08", base},
      {"2024-03-05T06:07:08.123Z", base + 123},
      {"2024-03-05T06:07:08.123456Z", base + 123},
      {"2024-03-05T06:07:08.5Z", base + 500},
      {"2024-03-05T06:07:08.05Z", base + 50},
      {"2024-03-05T06:07:08+02:00", base},  // every time is taken as UTC
      {" 2024-3-5T6:7:8abcd", base},
      {"1969-12-31T23:59:59Z", -1000},
      {"2024-13-01T00:00:00Z", isoUtcMs(2025, 1, 1, 0, 0, 0)},
      {"2024-03-05", 0},  // shorter than 19 characters
      {"2024-03-05 06:07:08Z", 0},
      {"2024-03-05T06:07", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIsoTimeMs(c.text), c.expected) << c.text;
}

TEST(LoginReaders, RealtimeUrlFollowsTheGatewayScheme) {
  struct Case {
    const char* gateway;
    const char* expected;
  } cases[] = {
      {"http://127.0.0.1:9000/api/", "ws://127.0.0.1:9000/api/realtime"},
      {"https://gw.example///", "wss://gw.example/realtime"},
      {"https://gw.example/v1", "wss://gw.example/v1/realtime"},
      {"wss://gw.example", "wss://gw.example/realtime"},
      {"ftp://gw.example/", "ftp://gw.example/realtime"},
  };
  for (const Case& c : cases) {
    LoginFlow flow;
    flow.configure(c.gateway, "");
    EXPECT_EQ(flow.realtimeUrl(), c.expected) << c.gateway;
  }
}

TEST(LoginReaders, FailureRecordTakesCodeHintMessageAndEndTime) {
  const int64_t end = isoUtcMs(2030, 1, 2, 3, 4, 5) + 678;
  struct Case {
    const char* name;
    GatewayError error;
    const char* code;
    const char* message;
    int64_t expiresAtMs;
  } cases[] = {
      {"no code, no status", {"", 0, Json(), 0}, "NETWORK", "", 0},
      {"no code, a status", {"", 502, Json(), 0}, "UNKNOWN", "", 0},
      {"code and hint",
       {"LOGIN_RATE_LIMITED", 429, json(R"({"error":"x"})"), 12},
       "LOGIN_RATE_LIMITED",
       "",
       0},
      {"inner details",
       {"ACCOUNT_BANNED", 0,
        json(R"({"message":"","details":{"message":"Cheating","expiresAt":"2030-01-02T03:04:05.678Z"}})"), 0},
       "ACCOUNT_BANNED",
       "Cheating",
       end},
      {"outer message and outer end",
       {"ACCOUNT_BANNED", 0,
        json(R"({"message":"Outer","details":{"message":"Inner"},"expiresAt":"2030-01-02T03:04:05.678Z"})"),
        0},
       "ACCOUNT_BANNED",
       "Outer",
       end},
      {"wrong types", {"X", 1, json(R"({"message":5,"details":"text","expiresAt":7})"), 0}, "X", "", 0},
      {"details not an object", {"X", 1, json(R"(["message"])"), 0}, "X", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginFlow::Snapshot s;
    s.evictionWaiting = true;
    s.message = "stale";
    s.expiresAtMs = 99;
    s.version = 5;
    applyFailure(s, c.error);
    EXPECT_EQ(s.state, LoginFlow::Failed);
    EXPECT_EQ(s.errorCode, c.code);
    EXPECT_EQ(s.retryAfterSeconds, c.error.retryAfterSeconds);
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(s.expiresAtMs, c.expiresAtMs);
    EXPECT_FALSE(s.evictionWaiting);
    EXPECT_EQ(s.version, 5);
  }
}

TEST(LoginReaders, CharacterFieldsFallBackToTheirDefaults) {
  LoginFlow::Character c = parseCharacter(json(
      R"({"characterId":7.9,"name":"","charName":"Brena","deleteReservedAt":null,"charScale":"big","regionId":-25000,
          "refCharId":1907,"level":"12"})"));
  EXPECT_EQ(c.characterId, 7);
  EXPECT_EQ(c.name, "Brena");
  EXPECT_TRUE(c.deletePending);
  EXPECT_EQ(c.deleteAtMs, 0);
  EXPECT_EQ(c.charScale, -1);
  EXPECT_EQ(c.regionId, -25000);
  EXPECT_EQ(c.refCharId, 1907);
  EXPECT_EQ(c.level, 1);
  EXPECT_TRUE(c.compatible);

  c = parseCharacter(json(R"({"deleteAt":"2030-01-02T03:04:05Z","level":40.5})"));
  EXPECT_EQ(c.name, "");
  EXPECT_TRUE(c.deletePending);
  EXPECT_EQ(c.deleteAtMs, isoUtcMs(2030, 1, 2, 3, 4, 5));
  EXPECT_EQ(c.level, 40);

  c = parseCharacter(json(R"([{"characterId":5}])"));
  EXPECT_EQ(c.characterId, 0);
  EXPECT_EQ(c.level, 1);
}

TEST(LoginReaders, EquipAndAvatarKeepOnlyNumberedPairsWithACode) {
  const LoginFlow::Character c = parseCharacter(json(R"({
      "equip":[[1,"ITEM_A"],[6.7,{"c":"ITEM_B"}],[3,{}],["4","ITEM_D"],[5],[7,""],[8,{"c":9}],"x"],
      "avatar":[[2,"AVATAR_A",true]]})"));
  ASSERT_EQ(c.equip.size(), 2u);
  EXPECT_EQ(c.equip[0].slot, 1);
  EXPECT_EQ(c.equip[0].code, "ITEM_A");
  EXPECT_EQ(c.equip[1].slot, 6);
  EXPECT_EQ(c.equip[1].code, "ITEM_B");
  ASSERT_EQ(c.avatar.size(), 1u);
  EXPECT_EQ(c.avatar[0].slot, 2);
  EXPECT_EQ(c.avatar[0].code, "AVATAR_A");
}

TEST(LoginReaders, EntryCompatibilityNamesTheBlockingIssue) {
  struct Case {
    const char* compatibility;
    bool compatible;
    const char* code;
    int32_t actual;
    int32_t maximum;
  } cases[] = {
      {R"({"compatible":true,"issues":["CHARACTER_GAME_VERSION_LOCKED"]})", true, "", -1, -1},
      {R"({"compatible":false})", true, "", -1, -1},
      {R"({"compatible":0,"issues":[]})", true, "", -1, -1},
      {R"({"compatible":false,"issues":[]})", false, "CHARACTER_GAME_VERSION_INCOMPATIBLE", -1, -1},
      // A string issue carries no levels.
      {R"({"compatible":false,"issues":[{"code":"LEVEL_TOO_HIGH","actualLevel":5},"CHARACTER_GAME_VERSION_LOCKED"]})",
       false, "CHARACTER_GAME_VERSION_LOCKED", -1, -1},
      {R"({"compatible":false,"issues":[{"code":"CHARACTER_GAME_VERSION_LOCKED","actualLevel":"80","maximumLevel":70}]})",
       false, "CHARACTER_GAME_VERSION_LOCKED", 80, 70},
      // Without the lock, the first object issue with a code; string issues are skipped.
      {R"({"compatible":false,"issues":["OTHER",{"code":""},{"code":"LEVEL_TOO_HIGH","actualLevel":90.5,"maximumLevel":"70.9"}]})",
       false, "LEVEL_TOO_HIGH", 90, 70},
      {R"({"compatible":false,"issues":["OTHER"]})", false, "CHARACTER_GAME_VERSION_INCOMPATIBLE", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compatibility);
    const LoginFlow::Character ch =
        parseCharacter(json(std::string(R"({"entryCompatibility":)") + c.compatibility + "}"));
    EXPECT_EQ(ch.compatible, c.compatible);
    EXPECT_EQ(ch.compatibilityCode, c.code);
    EXPECT_EQ(ch.actualLevel, c.actual);
    EXPECT_EQ(ch.maximumLevel, c.maximum);
  }
  EXPECT_EQ(parseCharacter(json(R"({"entryCompatibility":{"gameVersion":"2.1"}})")).gameVersion, "2.1");
}

TEST(LoginReaders, NumberAsIntReadsNumbersAndWholeNumberTexts) {
  struct Case {
    const char* object;
    int32_t expected;
  } cases[] = {
      {R"({"n":5.9})", 5},      {R"({"n":-3.5})", -3},         {R"({"n":"12.7"})", 12},
      {R"({"n":"1e3"})", 1000}, {R"({"n":1e300})", INT32_MAX}, {R"({"n":"-1e300"})", INT32_MIN},
      {R"({"n":""})", -1},      {R"({"n":"12x"})", -1},        {R"({"n":" 5"})", -1},
      {R"({"n":true})", -1},    {R"({"n":null})", -1},         {R"({"m":5})", -1},
      {R"([5])", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(numberAsInt(json(c.object), "n"), c.expected) << c.object;
}

TEST(LoginReaders, ChannelsTakeDefaultsForMissingMembers) {
  EXPECT_TRUE(parseChannels(json(R"({"channelId":2})")).empty());
  const auto channels =
      parseChannels(json(R"([{"load":"low"},5,{"channelId":3.7,"status":"open","load":4}])"));
  ASSERT_EQ(channels.size(), 3u);
  EXPECT_EQ(channels[0].channelId, 1);
  EXPECT_EQ(channels[0].load, "low");
  EXPECT_EQ(channels[1].channelId, 1);
  EXPECT_EQ(channels[1].status, "");
  EXPECT_EQ(channels[2].channelId, 3);
  EXPECT_EQ(channels[2].status, "open");
  EXPECT_EQ(channels[2].load, "");
}

}  // namespace
}  // namespace vantrel_app
