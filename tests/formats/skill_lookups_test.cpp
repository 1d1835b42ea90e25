// Skill effect and model look-ups: attach-type keywords, model heights with
// numbered ranges, index rounding, and the keyed look-ups with their defaults.
#include "assets/formats/skill_lookups.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace vantrel::fx {
namespace {

TEST(SkillLookups, AttachTypesMatchWholeKeywordsOnly) {
  const std::pair<std::string_view, AttachType> cases[] = {
      {"AT_ONE_FOLLOW", AttachType::oneFollow},
      {"AT_LOOP", AttachType::loop},
      {"AT_STOP", AttachType::stop},
      {"AT_DMG_POS", AttachType::damagePos},
      {"AT_TARGET", AttachType::target},
      {"AT_TARGET_F", AttachType::targetF},
      {"AT_SOURCE", AttachType::source},
      {"AT_MOV_1TAR", AttachType::move1Tar},
      {"AT_MOV_SPLASH", AttachType::moveSplash},
      {"AT_MOV_OPTION", AttachType::moveOption},
      {"AT_TARGET_", AttachType::other},
      {"AT_TARGETS", AttachType::other},
      {"at_loop", AttachType::other},
      {"", AttachType::other},
      {" AT_LOOP", AttachType::other},
      {std::string_view("AT_LOOP\0", 8), AttachType::other},
  };
  for (const auto& [keyword, type] : cases) EXPECT_EQ(classifyAttachType(keyword), type) << keyword;
  EXPECT_EQ(uint8_t(AttachType::other), 10);
}

TEST(SkillLookups, ModelHeightsTakeExactEntriesThenThreeDigitRanges) {
  ModelHeightTable table;
  table.ranges = {{"MOB_X", 10, 20, 1.5f}, {"MOB_X", 0, 999, 4}, {"", 5, 5, 9}, {"MOB_Y0", 1, 1, 2}};
  table.exact = {{"MOB_X015", {3.25f}}, {"AB", {0.5f}}};
  const std::pair<std::string_view, float> cases[] = {
      {"MOB_X012", 1.5f},   // the first matching range
      {"MOB_X021", 4},      // past the first range, inside the second
      {"MOB_X015", 3.25f},  // an exact entry wins over a range
      {"MOB_Y012", 0},     {"MOB_X01A", 0},
      {"MOB_X1", 0},       {"MOB_Y0001", 2},  // the prefix is all but the last three characters
      {"AB", 0.5f},        {"005", 0},        // three characters never use the ranges
      {"X005", 0},         {"", 0},
  };
  for (const auto& [code, height] : cases) EXPECT_EQ(lookupModelHeight(table, code), height) << code;
}

TEST(SkillLookups, RoundIndexRoundsHalfUpAndSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, uint32_t> cases[] = {
      {2.5, 3},
      {2.49, 2},
      {-0.7, 0},
      {nan, 0},
      {0, 0},
      {0.5, 1},
      {-inf, 0},
      {inf, 0},
      {1e12, 4294967295u},
      {4294967294.6, 4294967295u},
      {4294967294.4, 4294967294u},
  };
  for (const auto& [x, index] : cases) EXPECT_EQ(roundIndex(x), index) << x;
}

struct SkillEntry {
  int32_t code = 0;
  double value = 0;
};
struct DataEntry {
  std::string text;
};

TEST(SkillLookups, KeyedLookupsAnswerTheEntryOrTheirNotFoundValue) {
  const std::unordered_map<std::string, SkillEntry> skills = {{"SKILL_FIRE", {12, 0.25}}};
  EXPECT_EQ(skillEntryCode(skills, "SKILL_FIRE"), 12);
  EXPECT_EQ(skillEntryCode(skills, "skill_fire"), -1);
  EXPECT_EQ(skillEntryValue(skills, "SKILL_FIRE"), 0.25);
  EXPECT_EQ(skillEntryValue(skills, "SKILL_ICE"), -1.0);

  const std::unordered_map<std::string, SkillEntry> sub = {{"", {1, 1}}, {"hit", {2, 2}}};
  EXPECT_EQ(findInSubTable(sub, "hit"), &sub.at("hit"));
  EXPECT_EQ(findInSubTable(sub, ""), nullptr);  // even though the map holds an empty key
  EXPECT_EQ(findInSubTable(sub, "miss"), nullptr);

  const std::unordered_map<std::string, DataEntry> data = {{"gate", {"Gate"}}};
  EXPECT_EQ(findWithDefault(data, "gate")->text, "Gate");
  const DataEntry* missing = findWithDefault(data, "wall");
  EXPECT_TRUE(missing->text.empty());
  EXPECT_EQ(findWithDefault(data, "tower"), missing);  // one shared entry
  EXPECT_EQ(data.size(), 1u);                          // nothing inserted
  EXPECT_EQ(findByName(data, "gate"), &data.at("gate"));
  EXPECT_EQ(findByName(data, "wall"), nullptr);

  const std::unordered_map<int32_t, std::string> names = {{7, "fx_hit"}};
  EXPECT_EQ(*textById(names, 7), "fx_hit");
  EXPECT_EQ(textById(names, 8), textById(names, -1));
  EXPECT_TRUE(textById(names, 8)->empty());
}

TEST(SkillLookups, TheSharedDefaultIsMadeOnceWhenTwoThreadsAskFirst) {
  struct Fresh {  // a type no other test asked for, so its default is not made yet
    std::string text = "default";
  };
  const std::unordered_map<std::string, Fresh> empty;
  const Fresh* seen[2] = {};
  std::thread a([&] { seen[0] = findWithDefault(empty, "a"); });
  std::thread b([&] { seen[1] = findWithDefault(empty, "b"); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0]->text, "default");
}

}  // namespace
}  // namespace vantrel::fx
