// The string table: pack acceptance, the key variants, the chain, the
// missing-text hook and the argument formatter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/text/string_table.h"

namespace vantrel::game {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

std::vector<uint8_t> pack(const Texts& texts) {
  return encodeStringPack(texts);
}

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
}

// A pack of `entries` {hash, offset, length} over `text`, written by hand.
std::vector<uint8_t> rawPack(const std::vector<StringTable::Entry>& entries, const std::string& text,
                             uint32_t words = 0) {
  std::vector<uint8_t> bytes(16 + 12 * entries.size() + 4 * words);
  bytes[0] = 'V', bytes[1] = 'S', bytes[2] = 'T', bytes[3] = '1';
  putU32(bytes, 4, uint32_t(entries.size()));
  putU32(bytes, 8, words);
  for (size_t i = 0; i < entries.size(); ++i) {
    putU32(bytes, 16 + 12 * i, entries[i].hash);
    putU32(bytes, 20 + 12 * i, entries[i].offset);
    putU32(bytes, 24 + 12 * i, entries[i].length);
  }
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

bool load(StringTable& table, const std::vector<uint8_t>& bytes) {
  return table.loadBytes(bytes.data(), bytes.size());
}

TEST(StringTable, HashIsFnv1a32) {
  EXPECT_EQ(textKeyHash(""), 2166136261u);
  EXPECT_EQ(textKeyHash("a"), 0xE40C292Cu);
  EXPECT_EQ(textKeyHash("foobar"), 0xBF9CF968u);
}

TEST(StringTable, WriterSortsByHashKeepsTheFirstOfEqualHashesAndLaysTextsBackToBack) {
  const std::vector<uint8_t> bytes = pack({{"b", "two"}, {"a", "one"}, {"b", "second b"}, {"c", ""}});
  StringTable table;
  ASSERT_TRUE(load(table, bytes));
  EXPECT_EQ(table.count(), 3u);
  EXPECT_EQ(table.find("a"), "one");
  EXPECT_EQ(table.find("b"), "two");
  // Offsets are the sums of the lengths before them.
  uint32_t expected = 0;
  for (size_t i = 0; i < 3; ++i) {
    const uint8_t* e = bytes.data() + 16 + 12 * i;
    EXPECT_EQ(uint32_t(e[4] | e[5] << 8), expected);
    expected += uint32_t(e[8] | e[9] << 8);
  }
  EXPECT_EQ(bytes.size(), 16 + 12 * 3 + expected);
}

TEST(StringTable, AcceptsAndRejectsPacks) {
  const uint32_t h1 = textKeyHash("one"), h2 = textKeyHash("two");
  const uint32_t lo = std::min(h1, h2), hi = std::max(h1, h2);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
  } cases[] = {
      {"empty pack", rawPack({}, ""), true},
      {"extra words are read", rawPack({{lo, 0, 3}}, "abc", 2), true},
      {"text ends at the end", rawPack({{lo, 0, 2}, {hi, 2, 3}}, "abcde"), true},
      {"one byte past the end", rawPack({{lo, 0, 2}, {hi, 2, 4}}, "abcde"), false},
      {"offset + length beyond 32 bits", rawPack({{lo, 0xFFFFFFFF, 2}}, "ab"), false},
      {"equal hashes", rawPack({{lo, 0, 1}, {lo, 1, 1}}, "ab"), false},
      {"descending hashes", rawPack({{hi, 0, 1}, {lo, 1, 1}}, "ab"), false},
      {"short header", std::vector<uint8_t>{'V', 'S', 'T', '1', 0, 0, 0, 0}, false},
      {"wrong magic",
       [] {
         auto b = rawPack({}, "");
         b[3] = '2';
         return b;
       }(),
       false},
      {"counts beyond the data",
       [] {
         auto b = rawPack({}, "");
         putU32(b, 4, 0xFFFFFFFF);
         putU32(b, 8, 0xFFFFFFFF);
         return b;
       }(),
       false},
  };
  for (const Case& c : cases) {
    StringTable table;
    EXPECT_EQ(load(table, c.bytes), c.ok) << c.name;
    if (!c.ok) EXPECT_EQ(table.count(), 0u) << c.name;
  }
  StringTable table;
  EXPECT_FALSE(table.loadBytes(nullptr, 0));
  ASSERT_TRUE(load(table, rawPack({{lo, 0, 3}}, "abc", 2)));
  EXPECT_EQ(table.words().size(), 2u);
  EXPECT_EQ(table.findHash(lo), "abc");
}

TEST(StringTable, UiVariantsOfCodeLikeKeys) {
  StringTable table;
  ASSERT_TRUE(load(table, pack({{"UIIT_STT_REMAIN_TIME", "remain"},
                                {"ui.UIIT_MSG_OK", "ok"},
                                {"X", "one letter"},
                                {"AB_1", "short code"},
                                {"EMPTY_TEXT", ""},
                                {"ui.EMPTY_TEXT", "variant of the empty text"},
                                {"ui.lower_case", "lower"}})));
  struct Case {
    const char* key;
    const char* want;
  } cases[] = {
      {"ui.UIIT_STT_REMAIN_TIME", "remain"},
      {"UIIT_STT_REMAIN_TIME", "remain"},
      {"UIIT_MSG_OK", "ok"},
      {"ui.X", "one letter"},  // 4 bytes: the remainder alone
      {"ui.", ""},             // 3 bytes: no variant
      {"ui.AB_1", "short code"},
      {"EMPTY_TEXT", "variant of the empty text"},  // an empty text is missing
      {"lower_case", ""},                           // not code-like
      {"_UIIT_MSG_OK", ""},
      {"UIITMSGOK", ""},  // no underscore
  };
  for (const Case& c : cases) EXPECT_EQ(table.find(c.key), c.want) << c.key;
}

std::vector<std::string> gMissing;
void recordMissing(std::string_view key) {
  gMissing.emplace_back(key);
}

TEST(StringTable, LookupFallsBackAndReportsMissingCodeLikeKeys) {
  gMissing.clear();
  setMissingTextCallback(&recordMissing);
  StringTable table;
  ASSERT_TRUE(load(table, pack({{"dur.day", "Tag"}})));
  EXPECT_EQ(table.lookup("dur.day", "d"), "Tag");
  EXPECT_EQ(table.lookup("dur.hour", "h"), "h");
  EXPECT_EQ(table.lookup("UIIT_MISSING", ""), "");
  EXPECT_EQ(table.lookup("ui.UIIT_MISSING_TOO", "fallback"), "fallback");
  EXPECT_EQ(table.lookup("ui.Lower_case", "x"), "x");
  EXPECT_EQ(gMissing, (std::vector<std::string>{"UIIT_MISSING", "ui.UIIT_MISSING_TOO"}));

  // A table with no entries tries no variants and reports nothing, even with a
  // table behind it.
  gMissing.clear();
  auto behind = std::make_shared<StringTable>();
  ASSERT_TRUE(load(*behind, pack({{"ui.UIIT_BEHIND", "behind"}})));
  StringTable head;
  ASSERT_TRUE(load(head, pack({})));
  head.setNext(behind);
  EXPECT_EQ(head.count(), 0u);
  EXPECT_EQ(head.find("ui.UIIT_BEHIND"), "behind");
  EXPECT_EQ(head.find("UIIT_BEHIND"), "");
  EXPECT_EQ(head.lookup("UIIT_NOWHERE", "fb"), "fb");
  EXPECT_TRUE(gMissing.empty());
  setMissingTextCallback(nullptr);
}

TEST(StringTable, ChainAnswersToAnyDepthAndSurvivesReloads) {
  auto third = std::make_shared<StringTable>();
  ASSERT_TRUE(load(*third, pack({{"deep", "from the third"}})));
  auto second = std::make_shared<StringTable>();
  ASSERT_TRUE(load(*second, pack({{"mid", "from the second"}, {"deep", ""}})));
  second->setNext(third);
  StringTable head;
  ASSERT_TRUE(load(head, pack({{"top", "from the head"}})));
  head.setNext(second);
  EXPECT_EQ(head.find("top"), "from the head");
  EXPECT_EQ(head.find("mid"), "from the second");
  EXPECT_EQ(head.find("deep"), "from the third");
  head.clear();
  EXPECT_EQ(head.next(), second);
  EXPECT_EQ(head.find("top"), "");
  EXPECT_EQ(head.find("deep"), "from the third");
}

TEST(StringTable, FailedLoadsFromFiles) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "vantrel_string_table";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.vst").string(), bad = (dir / "bad.vst").string();
  std::vector<uint8_t> bytes = pack({{"greeting", "hello"}});
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes[3] = 'X';
  std::ofstream(bad, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  auto behind = std::make_shared<StringTable>();
  ASSERT_TRUE(load(*behind, pack({{"farewell", "bye"}})));
  StringTable table;
  table.setNext(behind);
  ASSERT_TRUE(table.load(good));
  EXPECT_FALSE(table.load((dir / "missing.vst").string()));
  EXPECT_EQ(table.find("greeting"), "hello");  // the old texts still answer
  EXPECT_FALSE(table.load(bad));
  EXPECT_EQ(table.find("greeting"), "");  // damaged: empty, only the chain answers
  EXPECT_EQ(table.find("farewell"), "bye");
  std::filesystem::remove_all(dir);
}

TEST(FormatText, ConversionsAndNumberedSlots) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {"%5d|%-3s|%%|%d", {"7", "ab"}, "    7|ab|%|%d"},
      {"%05u", {"42"}, "00042"},
      {"%5s|%3c", {"ab", "c"}, "ab|c"},  // 's' and 'c' ignore the width
      {"%8.3f|%x|%X|%i", {"1.5", "ff", "FF", "-3"}, "     1.5|ff|FF|-3"},
      {"%I64d %I32u %lld %hd %ld", {"1", "2", "3", "4", "5"}, "1 2 3 4 5"},
      {"%+ #d", {"9"}, "9"},
      {"%q %s", {"x"}, "%q x"},
      {"%l", {"x"}, "%l"},  // ends after the modifier
      {"100%", {}, "100%"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{2}", {"a"}, "{2}"},
      {"{007}|{0000}|{}|{x}", std::vector<std::string>(8, "7"), "7|{0000}|{}|{x}"},
      {"%s {0} %s", {"a", "b"}, "a a b"},  // slots leave the sequence alone
  };
  for (const Case& c : cases) EXPECT_EQ(formatText(c.format, c.args), c.want) << c.format;
  EXPECT_EQ(formatText("%3d-{0}", {std::string_view("x")}), "  x-x");
}

TEST(FormatText, HugeWidthsPadAtMost4096Bytes) {
  EXPECT_EQ(formatText("%99999999999999999999d", {std::string_view("1")}).size(), 4096u);
  EXPECT_EQ(formatText("%099999d", {std::string_view("12")}), std::string(4094, '0') + "12");
}

}  // namespace
}  // namespace vantrel::game
