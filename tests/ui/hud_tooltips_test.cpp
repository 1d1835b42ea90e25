// The buff, time-service, state and PK tooltips, string for string.
#include "ui/src/hud/hud_tooltips.h"

#include <cmath>
#include <limits>

#include "hud_tooltip_fixture.h"
#include "ui/src/hud/hud_data.h"

namespace vantrel::ui::test {
namespace {

std::string paramJson(const std::string& key, const std::vector<std::string>& params,
                      const std::string& extra = "") {
  std::string json = "\"" + key + "\": {\"n\": \"Buff\"" + extra + ", \"p\": [";
  for (size_t i = 0; i < params.size(); ++i) json += (i ? ", " : "") + params[i];
  return json + "]}";
}

std::string code(std::string_view name) {
  return std::to_string(tipCode(name));
}

using BuffParamLinesTest = TooltipHostTest;

TEST_F(BuffParamLinesTest, StreamsGiveTheirLines) {
  struct Case {
    std::string key;
    std::vector<std::string> params;
    double remaining;
    bool premium;
    std::vector<std::string> expected;
  } cases[] = {
      {"DURA5000", {code("dura"), "5000"}, -1, false, {"Buff", "", "Continuous hours 5.0 Second"}},
      {"DURA600000", {code("dura"), "600000"}, -1, false, {"Buff", "", "Continuous hours 600 Second"}},
      {"DURA2DAYS", {code("dura"), "172800000"}, -1, false, {"Buff", "", "Continuous hours 2Day"}},
      {"DURA0", {code("dura"), "0"}, -1, false, {"Buff"}},
      {"ODAR12",
       {code("odar"), "12", "20"},
       -1,
       false,
       {"Buff", "", "Physical damage 20% Absorption", "Magical damage 20% Absorption"}},
      {"ODAR0", {code("odar"), "0", "20"}, -1, false, {"Buff"}},
      {"DRU", {code("dru"), "0", "7"}, -1, false, {"Buff", "", "Magical damage 7% Increase"}},
      {"HR15", {code("hr"), "15", "0"}, -1, false, {"Buff", "", "Attack rate 15 Increase"}},
      {"ER", {code("er"), "0", "4"}, -1, false, {"Buff", "", "Parry rate 4% Increase"}},
      {"LUCK0", {code("luck"), "0"}, -1, false, {"Buff", "", "Lucky 0% Increase"}},
      {"ALCU", {code("alcu"), "3"}, -1, false, {"Buff", "", "Alchemy probability 3% Increase"}},
      {"STRI030",
       {code("stri"), "0", "30"},
       -1,
       false,
       {"Buff", "", "(Currently maximum of target ability's 30% is applied)"}},
      {"INTI", {code("inti"), "5", "0"}, -1, false, {"Buff", "", "Int 5 Increase"}},
      {"CBUF", {"0", "0", code("cbuf")}, -1, false, {"Buff"}},
      {"DURAMISSING", {code("dura")}, -1, false, {"Buff"}},
      {"SEVENCODE", {"7"}, -1, false, {}},
      {"SEVENARG", {code("luck"), "7"}, -1, false, {"Buff", "", "Lucky 7% Increase"}},
      {"REPEAT", {code("luck"), "3", code("luck"), "9"}, -1, false, {"Buff", "", "Lucky 9% Increase"}},
      {"ORDER",
       {code("luck"), "1", code("hr"), "2", "0", code("dura"), "5000"},
       -1,
       false,
       {"Buff", "", "Continuous hours 5.0 Second", "Attack rate 2 Increase", "Lucky 1% Increase"}},
      {"R599", {code("nbuf")}, 59.9, false, {"Buff", "", "Remaining time 59Second"}},
      {"R1530", {code("nbuf")}, 1530, false, {"Buff", "", "Remaining time 25Minute 30Second"}},
      {"R3600", {code("nbuf")}, 3600, false, {"Buff", "", "Remaining time: 0Day 1Hour 0Minute"}},
      {"R90000", {code("nbuf")}, 90061, false, {"Buff", "", "Remaining time: 1Day 1Hour 1Minute"}},
      {"PREMIUM", {code("cbuf")}, -1, true, {"Buff", "", "Str 10 Increase", "Int 10 Increase"}},
      {"EMPTY", {}, -1, false, {}},
  };
  std::string json = "{";
  for (const Case& c : cases) json += (json.size() > 1 ? ", " : "") + paramJson(c.key, c.params);
  json += ", " + paramJson("DESC", {code("cbuf")}, ", \"d\": \"About\"") + "}";
  writeBuffTexts(json);
  for (const Case& c : cases)
    EXPECT_EQ(buffParamLines(host, c.key, c.remaining, c.premium), c.expected) << c.key;
  EXPECT_EQ(buffParamLines(host, "DESC", -1, false), (std::vector<std::string>{"Buff", "", "About"}));
  EXPECT_EQ(buffParamLines(host, "DESC", 5, false),
            (std::vector<std::string>{"Buff", "", "About", "", "Remaining time 5Second"}));
  EXPECT_TRUE(buffParamLines(host, "NO_ENTRY", 5, false).empty());
}

TEST_F(BuffParamLinesTest, WordsComeFromTheUiTable) {
  writeBuffTexts("{" + paramJson("K", {code("stri"), "2", "40"}) + "}");
  useStrings({{"ui.PARAM_STR", "Kraft"},
              {"ui.PARAM_INCREASE", "mehr"},
              {"ui.UIIT_STT_EU_PSKILL_LIMIT_APPLY", "(max %d%%%% of %d)"}});
  EXPECT_EQ(buffParamLines(host, "K", -1, false),
            (std::vector<std::string>{"Buff", "", "Kraft 2 mehr", "(max 40% of %d)"}));
}

class TimeServiceLinesTest : public TooltipHostTest {
 protected:
  static constexpr double kNow = 1.7e12;
  static constexpr double kDay = 86400000.0;
  game::TimeService& add(const std::string& code, double periodMs, double leftMs) {
    game::TimeService s;
    s.itemCodeName = code;
    s.expiresAt = kNow + leftMs;
    s.activatedAt = s.expiresAt - periodMs;
    game.character.timeServices.push_back(s);
    return game.character.timeServices.back();
  }
  std::vector<std::string> lines(const std::string& code) {
    return timeServiceLines(host, "TIME_SERVICE:" + code, kNow);
  }
};

TEST_F(TimeServiceLinesTest, PeriodAndContinuousForms) {
  useGame();
  add("ITEM_30D", 30 * kDay, 29 * kDay + 23 * 3600000.0 + 59 * 60000.0 + 30000);
  add("ITEM_GONE", 30 * kDay, -1000);
  add("ITEM_ETC_E080723_SKILL_EXP_2H", 2 * 3600000.0, 90000);
  add("ITEM_20H", 20 * 3600000.0, 10 * 3600000.0).dailyBattleTimeMs = 20 * 3600000.0;
  add("ITEM_16H", 16 * 3600000.0, 30000).dailyBattleTimeMs = 16 * 3600000.0;
  EXPECT_EQ(lines("ITEM_30D"),
            (std::vector<std::string>{"Left service period: 29Day", "(29Day 23Hour 59Minute)"}));
  EXPECT_EQ(lines("ITEM_GONE"),
            (std::vector<std::string>{"Left service period: 0Day", "(0Day 0Hour 0Minute)"}));
  EXPECT_EQ(lines("ITEM_ETC_E080723_SKILL_EXP_2H"),
            (std::vector<std::string>{"Continuous hours: 120Minute", "",
                                      "Left service period: 0Day 0Hour 1Minute"}));
  EXPECT_EQ(lines("ITEM_20H"), (std::vector<std::string>{"Continuous hours: 20Hour", "",
                                                         "Left service period: 0Day 10Hour 0Minute"}));
  EXPECT_EQ(lines("ITEM_16H"),
            (std::vector<std::string>{"Continuous hours: 960Minute", "", "Left service period: 30Second"}));
  EXPECT_TRUE(lines("ITEM_NONE").empty());
}

TEST_F(TimeServiceLinesTest, DailyAllowanceSplitsPreviousDayAndToday) {
  useGame();
  auto allowance = [&](const std::string& codeName, double previousMs, double todayMs) {
    game::TimeService& s = add(codeName, 30 * kDay, 24.5 * kDay);
    s.dailyBattleTimeMs = 2 * 3600000.0;
    s.dayIndex = 5;  // activated 5.5 days ago: no new day since the report
    s.previousDayRemainingMs = previousMs;
    s.battleTimeUsedMs = s.dailyBattleTimeMs - todayMs;
  };
  allowance("ITEM_MINUTES", 40 * 60000.0, 60 * 60000.0);
  allowance("ITEM_SECONDS", 0, 20000);
  EXPECT_EQ(lines("ITEM_MINUTES"),
            (std::vector<std::string>{"Left service period: 24Day", "(24Day 12Hour 0Minute)",
                                      "Left experience time: 100Minute",
                                      "(Previous day 40Minute + Today 60Minute)"}));
  EXPECT_EQ(lines("ITEM_SECONDS"),
            (std::vector<std::string>{"Left service period: 24Day", "(24Day 12Hour 0Minute)",
                                      "Left experience time: 20Second",
                                      "(Previous day 0Second + Today 20Second)"}));
}

TEST_F(TimeServiceLinesTest, TheLaterOfTwoServicesAndTheTitle) {
  useGame();
  add("ITEM_TWICE", 30 * kDay, 2 * kDay);
  add("ITEM_TWICE", 30 * kDay, 5 * kDay);
  EXPECT_EQ(lines("ITEM_TWICE")[0], "Left service period: 5Day");
  EXPECT_EQ(timeServiceName(host, "TIME_SERVICE:ITEM_NOT_IN_CATALOG"), "ITEM_NOT_IN_CATALOG");
  EXPECT_EQ(daysHoursMinutes(5 * 3600000.0 + 30 * 60000.0), "0Day 5Hour 30Minute");
  EXPECT_EQ(daysHoursMinutes(-5), "0Day 0Hour 0Minute");
  host.game = nullptr;
  EXPECT_TRUE(lines("ITEM_TWICE").empty());
}

std::string wallBar(int percent) {
  return "<div style=\"height: 4dp; margin-top: 2dp; background-color: #330000; border: 1dp #000000;\"><div "
         "style=\"height: 100%; width: " +
         std::to_string(percent) + "%; background-color: #dd3333;\"></div></div>";
}

using BuffTooltipTest = TooltipHostTest;

TEST_F(BuffTooltipTest, KindsAndTheirTrailingLines) {
  writeBuffTexts("{" + paramJson("PARAM_BUFF", {code("luck"), "5"}) +
                 R"(, "PLAIN": {"n": "Plain name", "d": "Line one\nLine two", "e": ["Effect <1>", ""]}})");
  useGame();
  game::TimeService s;
  s.itemCodeName = "ITEM_GOLD";
  s.activatedAt = 0;
  s.expiresAt = 0;  // long over
  game.character.timeServices.push_back(s);

  auto buff = [](const std::string& code) {
    HudBuff b;
    b.code = code;
    return b;
  };
  struct Case {
    const char* name;
    HudBuff buff;
    std::string expected;
  };
  std::vector<Case> cases;
  cases.push_back({"bare key", buff("UNKNOWN"), tipL("UNKNOWN") + kTipGapRml});
  HudBuff zero = buff("UNKNOWN");
  zero.secondsLeft = 0;
  cases.push_back({"zero left", zero, tipL("UNKNOWN") + kTipGapRml + tipL("Remaining time: 0s")});
  HudBuff timed = buff("UNKNOWN");
  timed.secondsLeft = 3725;
  cases.push_back({"timed", timed, tipL("UNKNOWN") + kTipGapRml + tipL("Remaining time: 1h 2m")});
  HudBuff nan = buff("UNKNOWN");
  nan.secondsLeft = std::numeric_limits<float>::quiet_NaN();
  cases.push_back({"NaN left", nan, tipL("UNKNOWN") + kTipGapRml});
  HudBuff wall = buff("UNKNOWN");
  wall.wallActive = true;
  wall.wallHp = 12500;
  wall.wallMax = 50000;
  cases.push_back(
      {"wall", wall, tipL("UNKNOWN") + kTipGapRml + tipL("Wall HP: 12,500 / 50,000 (25%)") + wallBar(25)});
  HudBuff full = wall;
  full.wallHp = 60000;
  cases.push_back({"above full", full,
                   tipL("UNKNOWN") + kTipGapRml + tipL("Wall HP: 60,000 / 50,000 (100%)") + wallBar(100)});
  HudBuff huge = wall;
  huge.wallHp = 1e300;
  huge.wallMax = 1e300;
  cases.push_back({"huge wall", huge,
                   tipL("UNKNOWN") + kTipGapRml +
                       tipL("Wall HP: 18,446,744,073,709,551,615 / 18,446,744,073,709,551,615 (100%)") +
                       wallBar(100)});
  HudBuff noMax = wall;
  noMax.wallMax = 0;
  cases.push_back({"zero maximum", noMax, tipL("UNKNOWN") + kTipGapRml});
  HudBuff target = buff("UNKNOWN");
  target.targetName = "Bob";
  cases.push_back({"target", target, tipL("UNKNOWN") + kTipGapRml + tipL("Target : Bob")});
  HudBuff param = buff("PARAM_BUFF");
  param.secondsLeft = 10;
  param.targetName = "Bob";
  param.wallActive = true;
  param.wallMax = 10;
  cases.push_back(
      {"parameter buff adds nothing", param,
       tipL("Buff") + kTipGapRml + tipL("Lucky 5% Increase") + kTipGapRml + tipL("Remaining time 10Second")});
  HudBuff plain = buff("PLAIN");
  cases.push_back({"plain", plain,
                   tipL("Plain name") + kTipGapRml + tipL("Line one") + tipL("Line two") + kTipGapRml +
                       tipL("Effect &lt;1&gt;") + tipL("")});
  HudBuff service = buff("TIME_SERVICE:ITEM_GOLD");
  service.secondsLeft = 50;  // services bring their own lines
  cases.push_back(
      {"time service without name", service,
       tipL("ITEM_GOLD") + kTipGapRml + tipL("Left service period: 0Day") + tipL("(0Day 0Hour 0Minute)")});
  HudBuff named = service;
  named.name = "Gold Time";
  cases.push_back(
      {"time service with name", named,
       tipL("Gold Time") + kTipGapRml + tipL("Left service period: 0Day") + tipL("(0Day 0Hour 0Minute)")});
  HudBuff noService = buff("TIME_SERVICE:ITEM_NONE");
  cases.push_back({"time service not owned", noService, tipL("ITEM_NONE") + kTipGapRml});
  for (const Case& c : cases) EXPECT_EQ(buffTooltip(host, c.buff), c.expected) << c.name;
}

TEST_F(BuffTooltipTest, TheTargetLabelIsTrimmed) {
  useStrings({{"ui.UIIT_STT_TARGETTING", " \tZiel\n"}, {"st.wallhp", "Mauer"}});
  HudBuff b;
  b.code = "X";
  b.targetName = "Eve";
  EXPECT_EQ(buffTooltip(host, b), tipL("X") + kTipGapRml + tipL("Ziel : Eve"));
  useStrings({{"ui.UIIT_STT_TARGETTING", "  "}});
  EXPECT_EQ(buffTooltip(host, b), tipL("X") + kTipGapRml + tipL(" : Eve"));
}

using StateTooltipTest = TooltipHostTest;

TEST_F(StateTooltipTest, StatesWithTheirValueLines) {
  auto state = [](const char* name, int value, int level = 0, float left = -1) {
    HudStatusEffect s;
    s.name = name;
    s.value2 = value;
    s.value1 = level;
    s.secondsLeft = left;
    return s;
  };
  struct Case {
    HudStatusEffect state;
    std::string expected;
  } cases[] = {
      {state("impotent", 20),
       tipL("CURSE_STR") + tipL("PARAM_WEAKLY Abnormal status") + kTipGapRml + tipL("Damage 20% Reduce")},
      {state("poison", 150),
       tipL("PS") + tipL("PARAM_WEAKLY Abnormal status") + kTipGapRml + tipL("Damage 150")},
      {state("stun", 7), tipL("STUN") + tipL("PARAM_ETC Abnormal status") + kTipGapRml + tipL("Effect 7")},
      {state("stun", 100000),
       tipL("STUN") + tipL("PARAM_ETC Abnormal status") + kTipGapRml + tipL("Effect 65535")},
      {state("stun", 0, 3), tipL("STUN 3 Level") + tipL("PARAM_ETC Abnormal status")},
      {state("decay", 12), tipL("CURSE_PD") + tipL("PARAM_WEAKLY Abnormal status") + kTipGapRml +
                               tipL("Phy. def. pwr. 12 Reduce")},
      {state("division", 30), tipL("CURSE_INT") + tipL("PARAM_WEAKLY Abnormal status") + kTipGapRml +
                                  tipL("Damage taken 30% Increase")},
      {state("fear", -4, 0, 75),
       tipL("FEAR") + tipL("PARAM_CURSING Abnormal status") + tipL("Remaining time: 1m 15s")},
      {state("burn", 0, 0, -1), tipL("BU") + tipL("PARAM_WEAKLY Abnormal status")},
      {state("Stun", 7), ""},
      {state("unknown", 7), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(stateTooltip(host, c.state), c.expected) << c.state.name;
}

TEST_F(StateTooltipTest, TextsAndDescriptionPairs) {
  useStrings({{"ui.PARAM_STUN", "Betäubt"},
              {"ui.UIIT_STT_GRADE", "Stufe"},
              {"ui.DE_UIIT_MSG_STATE_SKILL_CURSING_STUN", "First\\nSecond <b>"},
              {"ui.PARAM_POWER", "Kraft"}});
  HudStatusEffect s;
  s.name = "stun";
  s.value1 = 2;
  s.value2 = 9;
  EXPECT_EQ(stateTooltip(host, s), tipL("Betäubt 2 Stufe") + tipL("PARAM_ETC Abnormal status") + kTipGapRml +
                                       tipL("First") + tipL("Second &lt;b&gt;") + kTipGapRml +
                                       tipL("Kraft 9"));
  ASSERT_NE(abnormalStateInfo("time-bomb"), nullptr);
  EXPECT_EQ(abnormalStateInfo("time-bomb")->icon, "icon/stateodd/s_incubation_icon");
  EXPECT_EQ(abnormalStateInfo("csmp")->tag, "CURSIE_MP");
}

std::string pinkLine(const std::string& text) {
  return "<div class=\"bt-l\" style=\"color: #ffb0b0;\">- " + text + "</div>";
}

const std::string kPkRestrictionLines =
    pinkLine("UIIT_MSG_STRGERR_MURDERER_CANT_USE_PORTAL_SCROLL") +
    pinkLine("UIIT_MSG_STRGERR_MURDERER_CANT_SUMMON_VEHICLE") +
    pinkLine("UIIT_MSG_INTERACTION_FAIL_MURDERER_CAN_USE_PORTAL_STRUCTURE") +
    pinkLine("UIIT_MSG_FLEAMARKET_ERR_CANT_OPEN_MARKET_MURDERER") +
    pinkLine("UIIT_MSG_JOBITEM_WEAR_ERR_CHAO") +
    pinkLine("In towns you lose HP every 4 seconds and HP does not regenerate.");

using PkTooltipTest = TooltipHostTest;

TEST_F(PkTooltipTest, CountsPenaltyAndRestrictions) {
  useGame();
  EXPECT_EQ(pkTooltip(host), tipL("UIIT_TOOLTIP_PK_DAY") + tipL("UIIT_TOOLTIP_PK_TOTAL"));
  game.character.pvp.state = 2;
  EXPECT_EQ(pkTooltip(host), tipL("UIIT_TOOLTIP_PK_PENALTY_TIME") + tipL("UIIT_TOOLTIP_PK_DAY") +
                                 tipL("UIIT_TOOLTIP_PK_TOTAL") + kPkRestrictionLines);
}

TEST_F(PkTooltipTest, FiguresAndThePointRewrite) {
  useGame();
  struct Case {
    const char* penalty;
    double murderPoints;
    double daily;
    std::string expected;
  } cases[] = {
      {"Grade %s (%s level) left", 2, 2.9, "Grade 3 (2 point) left"},
      {"Grade %s (%s   LEVEL) left", 2, 2.9, "Grade 3 (2 point) left"},
      {"(abc level) then (%s Level) and (%s level)", 2, 2.9, "(abc level) then (3 point) and (2 level)"},
      {"(%s level", 2, 2.9, "(3 level"},
      {"Grade %s (x%s level)", std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, "Grade 3 (x0 level)"},
  };
  for (const Case& c : cases) {
    useStrings({{"ui.UIIT_TOOLTIP_PK_PENALTY_TIME", c.penalty},
                {"ui.UIIT_TOOLTIP_PK_DAY", "Today %s/%s"},
                {"ui.UIIT_MSG_JOBITEM_WEAR_ERR_CHAO", "100%% <no>"},
                {"hud.pktown", "Town %%"}});
    game.character.pvp = {};
    game.character.pvp.state = 2;
    game.character.pvp.pkGrade = 3.7;
    game.character.pvp.murderPoints = c.murderPoints;
    game.character.pvp.dailyPk = c.daily;
    const std::string daily = std::isfinite(c.daily) ? "2" : "0";
    EXPECT_EQ(pkTooltip(host), tipL(c.expected) + tipL("Today " + daily + "/15") +
                                   tipL("UIIT_TOOLTIP_PK_TOTAL") +
                                   pinkLine("UIIT_MSG_STRGERR_MURDERER_CANT_USE_PORTAL_SCROLL") +
                                   pinkLine("UIIT_MSG_STRGERR_MURDERER_CANT_SUMMON_VEHICLE") +
                                   pinkLine("UIIT_MSG_INTERACTION_FAIL_MURDERER_CAN_USE_PORTAL_STRUCTURE") +
                                   pinkLine("UIIT_MSG_FLEAMARKET_ERR_CANT_OPEN_MARKET_MURDERER") +
                                   pinkLine("100% &lt;no&gt;") + pinkLine("Town %%"))
        << c.penalty;
  }
  game.character.pvp.state = 0;
  game.character.pvp.dailyPk = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(pkTooltip(host), tipL("Today 0/15") + tipL("UIIT_TOOLTIP_PK_TOTAL"));
}

}  // namespace
}  // namespace vantrel::ui::test
