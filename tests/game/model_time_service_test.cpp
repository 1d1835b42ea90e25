// Time services: the battle time left between two reports and the premium
// gold-time code test, whose matcher must agree with the regular expression
// it stands for and stay safe on long server text.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/json.h"
#include "game/model/character/character_model.h"
#include "game/model/character/time_service.h"

namespace {

using vantrel::game::TimeService;

constexpr double kTimeServiceDayMs = 86400000.0;
constexpr double kTimeServiceHourMs = 3600000.0;
constexpr double kTimeServiceActivated = 1.7e12;

TimeService dailyBattleService() {
  TimeService s;
  s.itemCodeName = "ITEM_MALL_BATTLE_TIME";
  s.activatedAt = kTimeServiceActivated;
  s.expiresAt = kTimeServiceActivated + 30 * kTimeServiceDayMs;
  s.dailyBattleTimeMs = 3600000;
  s.battleTimeUsedMs = 600000;
  s.previousDayRemainingMs = 0;
  s.battleWindowMs = 0;
  s.dayIndex = 2;
  return s;
}

TEST(TimeServiceBattleTime, DaysSinceTheReport) {
  struct Case {
    const char* what;
    double daysAfterActivation;
    double previousDay, today;
  };
  const Case cases[] = {
      {"same day as the report", 2, 0, 3000000},
      {"one day later carries the unused part", 3, 3000000, 3600000},
      {"two days later carries a whole day", 4, 3600000, 3600000},
  };
  const TimeService s = dailyBattleService();
  for (const Case& c : cases) {
    const auto left = s.battleTimeLeft(kTimeServiceActivated + c.daysAfterActivation * kTimeServiceDayMs +
                                       kTimeServiceHourMs);
    EXPECT_DOUBLE_EQ(left.first, c.previousDay) << c.what;
    EXPECT_DOUBLE_EQ(left.second, c.today) << c.what;
  }
}

TEST(TimeServiceBattleTime, SpendsThePreviousDayFirstAndCarriesNothingForWholeDayServices) {
  TimeService s = dailyBattleService();
  s.battleWindowMs = 120000;
  s.previousDayRemainingMs = 60000;
  const double now = kTimeServiceActivated + 2 * kTimeServiceDayMs + kTimeServiceHourMs;
  s.receivedAt = now - 300000;
  // 120000 ms of the window elapsed: 60000 off the previous day, 60000 more used.
  auto left = s.battleTimeLeft(now);
  EXPECT_DOUBLE_EQ(left.first, 0);
  EXPECT_DOUBLE_EQ(left.second, 3600000 - 660000);

  // On a new day, a skill-experience item and a service whose whole length is
  // its daily battle time carry nothing over.
  const double nextDay = now + kTimeServiceDayMs;
  s = dailyBattleService();
  s.itemCodeName = "ITEM_ETC_E080723_SKILL_EXP_A";
  EXPECT_DOUBLE_EQ(s.battleTimeLeft(nextDay).first, 0);
  s = dailyBattleService();
  s.expiresAt = s.activatedAt + 3600000.4;
  EXPECT_DOUBLE_EQ(s.battleTimeLeft(nextDay).first, 0);
  EXPECT_DOUBLE_EQ(s.battleTimeLeft(nextDay).second, 3600000);
}

TEST(TimeServiceRecord, ReadFromTheCharacterRecord) {
  vantrel::game::CharacterState character;
  auto record = vantrel::net::Json::parse(
      R"({"timeServices":[{"kind":"premium","itemCodeName":"ITEM_MALL_PREMIUM_GOLDTIME",)"
      R"("activatedAt":"2026-01-02T03:04:05.250Z","expiresAt":"soon","dailyBattleTimeMs":7200000,)"
      R"("dayIndex":3,"battleTimeUsedMs":60000,"previousDayRemainingMs":5000,"battleWindowMs":120000},)"
      R"({"kind":"unnamed"},7,{"itemCodeName":"ITEM_MALL_BARE"}]})");
  ASSERT_TRUE(record);
  character.applyTimeServices(*record, 1234);
  ASSERT_EQ(character.timeServices.size(), 2u);
  const TimeService& full = character.timeServices[0];
  EXPECT_EQ(full.kind, "premium");
  EXPECT_EQ(full.itemCodeName, "ITEM_MALL_PREMIUM_GOLDTIME");
  EXPECT_DOUBLE_EQ(full.activatedAt, 1767323045250.0);
  EXPECT_DOUBLE_EQ(full.expiresAt, -1);  // not a time
  EXPECT_DOUBLE_EQ(full.dailyBattleTimeMs, 7200000);
  EXPECT_DOUBLE_EQ(full.dayIndex, 3);
  EXPECT_DOUBLE_EQ(full.battleTimeUsedMs, 60000);
  EXPECT_DOUBLE_EQ(full.previousDayRemainingMs, 5000);
  EXPECT_DOUBLE_EQ(full.battleWindowMs, 120000);
  EXPECT_DOUBLE_EQ(full.receivedAt, 1234);
  const TimeService& bare = character.timeServices[1];
  EXPECT_DOUBLE_EQ(bare.activatedAt, -1);
  EXPECT_DOUBLE_EQ(bare.dayIndex, -1);
  EXPECT_DOUBLE_EQ(bare.dailyBattleTimeMs, 0);

  // A record without the list, or with something else there, keeps them.
  for (const char* other : {R"({"level":3})", R"({"timeServices":null})", R"({"timeServices":{}})"}) {
    character.applyRecord(*vantrel::net::Json::parse(other));
    EXPECT_EQ(character.timeServices.size(), 2u) << other;
  }
  character.applyRecord(*vantrel::net::Json::parse(R"({"timeServices":[]})"));
  EXPECT_TRUE(character.timeServices.empty());
}

const std::regex& premiumTimeOracle() {
  static const std::regex re(
      "^ITEM_(?:[A-Z0-9]+_)*PREMIUM_(?:[A-Z0-9]+_)*(?:GOLD|SILVER)TIME(?:_[A-Z0-9]+)*$");
  return re;
}

TEST(PremiumTimeCode, AgreesWithThePatternAndNeedsGoldTime) {
  struct Case {
    const char* code;
    bool pattern;
    bool gold;
  };
  const Case cases[] = {
      {"ITEM_MALL_PREMIUM_GOLDTIME", true, true},
      {"ITEM_GM_EVENT_PREMIUM_GOLDTIME", true, true},
      {"ITEM_PREMIUM_GOLDTIME_7DAYS_X", true, true},
      {"ITEM_MALL_PREMIUM_GLOBAL_SILVERTIME", true, false},
      {"MALL_PREMIUM_GOLDTIME", false, false},
      {"ITEM_GOLDTIME_PREMIUM", false, false},  // time before premium
      {"ITEM_MALL_PREMIUMX_GOLDTIME", false, false},
      {"ITEM_MALL_PREMIUM__GOLDTIME", false, false},  // empty word
      {"ITEM_MALL_PREMIUM_GOLDTIME_", false, false},  // trailing separator
      {"ITEM_MALL_PREMIUM_GOLDTIMES", false, false},
      {"ITEM_MALL_PREMIUM_XGOLDTIME", false, false},
      {"ITEM_mall_PREMIUM_GOLDTIME", false, false},
      {"ITEM_PREMIUM_PREMIUM_GOLDTIME", true, true},
      {"ITEM_PREMIUM_GOLDTIME\n", false, false},
      {"ITEM_", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vantrel::game::matchesPremiumTimePattern(c.code), c.pattern) << c.code;
    EXPECT_EQ(std::regex_match(c.code, premiumTimeOracle()), c.pattern) << c.code;
    EXPECT_EQ(vantrel::game::isGoldTimeCode(c.code), c.gold) << c.code;
  }
}

TEST(PremiumTimeCode, ServerTextOfAFullFrame) {
  // 64 KiB of words: the matcher runs in one pass where a backtracking
  // regular expression would recurse once per character.
  std::string code = "ITEM_PREMIUM";
  while (code.size() < 65536) code += "_AB1";
  EXPECT_FALSE(vantrel::game::isGoldTimeCode(code));
  code += "_GOLDTIME";
  EXPECT_TRUE(vantrel::game::isGoldTimeCode(code));
}

}  // namespace
