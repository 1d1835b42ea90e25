// Tooltip lines and gaps, the duration words, the time-service key test and
// the process-wide buff text table.
#include "ui/src/hud/tooltip_primitives.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "hud_tooltip_fixture.h"
#include "ui/src/hud/buff_texts.h"

namespace vantrel::ui::test {
namespace {

TEST(TipLines, SplitsAtEveryNewlineAndEscapes) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"a\nb", tipL("a") + tipL("b")},
      {"a\n", tipL("a") + tipL("")},
      {"", tipL("")},
      {"x<b>&y", tipL("x&lt;b&gt;&amp;y")},
  };
  for (const Case& c : cases) EXPECT_EQ(tipLines(c.text, "bt-l"), c.expected) << c.text;
  EXPECT_EQ(tipLines("a", "other"), "<div class=\"other\">a</div>");
  EXPECT_EQ(tipLine(""), "");
  EXPECT_EQ(tipLine("a\nb"), tipL("a") + tipL("b"));
  EXPECT_EQ(kTipGap.size(), 26u);
}

TEST(TipLines, TimeServiceKeysNeedTheWholeUpperCasePrefix) {
  EXPECT_TRUE(isTimeServiceKey("TIME_SERVICE:"));
  EXPECT_TRUE(isTimeServiceKey("TIME_SERVICE:ITEM_X"));
  EXPECT_FALSE(isTimeServiceKey("TIME_SERVICE"));
  EXPECT_FALSE(isTimeServiceKey("time_service:ITEM_X"));
  EXPECT_FALSE(isTimeServiceKey(""));
}

TEST(TipLines, DurationWordsComeFromTheTableOrTheFallbacks) {
  WindowHost host;
  game::DurationUnits fallback = durationWords(host);
  EXPECT_EQ(fallback.day + fallback.hour + fallback.minute + fallback.second + fallback.gap, "dhms");
  auto strings = tipStrings({{"dur.day", "Tag"}, {"dur.second", "Sek"}, {"dur.gap", " "}});
  host.strings = strings.get();
  game::DurationUnits words = durationWords(host);
  EXPECT_EQ(words.day, "Tag");
  EXPECT_EQ(words.hour, "h");
  EXPECT_EQ(words.second, "Sek");
  EXPECT_EQ(words.gap, " ");
}

TEST(BuffTextParse, ValuesFollowTheFileRules) {
  BuffTextMap table;
  ASSERT_TRUE(parseBuffTexts(R"({
    "A": {"n": "Name", "d": "Desc", "e": ["one", 5, "three"], "t": -5, "p": [3, -1, "x", 2.5]},
    "B": {"n": 7, "d": ["no"], "e": "no", "t": 2.9, "p": 4},
    "C": 12,
    "D": {"t": 1e12, "p": [5e9, 9223372036854775807, -1e300]},
    "A2": {"t": 1500},
    "A2": {"t": 2500, "x": 1}
  })",
                             table));
  const BuffText& a = table.at("A");
  EXPECT_EQ(a.name, "Name");
  EXPECT_EQ(a.description, "Desc");
  EXPECT_EQ(a.effectTexts, (std::vector<std::string>{"one", "", "three"}));
  EXPECT_EQ(a.durationMs, 0);
  EXPECT_EQ(a.params, (std::vector<int32_t>{3, 0, 0, 2}));
  const BuffText& b = table.at("B");
  EXPECT_EQ(b.name, "");
  EXPECT_EQ(b.description, "");
  EXPECT_TRUE(b.effectTexts.empty());
  EXPECT_EQ(b.durationMs, 2);
  EXPECT_TRUE(b.params.empty());
  const BuffText& c = table.at("C");  // not an object: an entry with nothing
  EXPECT_TRUE(c.name.empty() && c.params.empty() && c.durationMs == 0);
  const BuffText& d = table.at("D");  // out of range: saturated, negatives as 0
  EXPECT_EQ(d.durationMs, INT32_MAX);
  EXPECT_EQ(d.params, (std::vector<int32_t>{INT32_MAX, INT32_MAX, 0}));
  EXPECT_EQ(table.at("A2").durationMs, 2500);  // the later duplicate wins
}

TEST(BuffTextParse, OnlyAnObjectFillsTheTable) {
  for (const char* text : {"[1, 2]", "", "{", "\"x\"", "null"}) {
    BuffTextMap table;
    EXPECT_FALSE(parseBuffTexts(text, table)) << text;
    EXPECT_TRUE(table.empty());
  }
  BuffTextMap table;
  EXPECT_TRUE(parseBuffTexts("\xEF\xBB\xBF{\"K\": {}}", table));
  EXPECT_EQ(table.count("K"), 1u);
}

using BuffTextTableTest = TooltipHostTest;

TEST_F(BuffTextTableTest, AnEmptyFolderReadsNothingAndALaterFolderLoads) {
  dataDir.write("bufftext_en.json", R"({"SKILL_A": {"n": "A", "t": 1500}})");
  EXPECT_EQ(buffTextTable("", "SKILL_A"), nullptr);
  const BuffText* entry = buffTextTable(dataDir.path().string(), "SKILL_A");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "A");
  EXPECT_FLOAT_EQ(buffDurationSeconds(dataDir.path().string(), "SKILL_A"), 1.5f);
  EXPECT_EQ(buffDurationSeconds(dataDir.path().string(), "SKILL_B"), 0.0f);
  // Entries stay where they are: a second lookup gives the same record.
  EXPECT_EQ(buffTextTable("", "SKILL_A"), entry);
}

TEST_F(BuffTextTableTest, AFailedFolderIsNotReadAgainButAnotherIs) {
  dataDir.write("bufftext_en.json", "[1, 2]");
  const std::string first = dataDir.path().string();
  EXPECT_EQ(buffTextTable(first, "K"), nullptr);
  dataDir.write("bufftext_en.json", R"({"K": {"n": "now"}})");
  EXPECT_EQ(buffTextTable(first, "K"), nullptr);  // the same folder is not tried again
  TempDir other;
  other.write("bufftext_en.json", R"({"K": {"n": "other"}})");
  const BuffText* entry = buffTextTable(other.path().string(), "K");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "other");
  // A table with entries is final, whatever folder comes later.
  EXPECT_EQ(buffTextTable(first, "K"), entry);
}

TEST_F(BuffTextTableTest, ALookupDuringALoadWaitsForIt) {
  // The file is a pipe: the loading thread stays inside its load until the
  // test writes the document, so the main thread's lookup meets a load in
  // progress.
  const std::string folder = dataDir.path().string();
  const std::string pipe = folder + "/bufftext_en.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::thread loader([&] { buffTextTable(folder, ""); });
  std::ofstream writer(pipe, std::ios::binary);  // opens once the loader reads
  ASSERT_TRUE(writer.good());
  std::atomic<bool> asking{false};
  const BuffText* found = nullptr;
  std::thread reader([&] {
    asking = true;
    found = buffTextTable(folder, "SKILL_WAIT");
  });
  while (!asking) std::this_thread::yield();
  writer << R"({"SKILL_WAIT": {"n": "waited", "t": 3000}})";
  writer.close();
  loader.join();
  reader.join();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "waited");
}

}  // namespace
}  // namespace vantrel::ui::test
