#include "assets/cook/text_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cook_fixtures.h"

namespace vantrel::cook {
namespace {

using testing::cookBytes;

struct DecodeCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(CookDecodeText, DecodesUtf16AndStripsMarks) {
  const std::vector<DecodeCase> cases = {
      {"utf16 A", cookBytes({0xFF, 0xFE, 0x41, 0x00}), "A"},
      {"odd final byte dropped", cookBytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), "A"},
      {"mark alone", cookBytes({0xFF, 0xFE}), ""},
      {"mark and one byte", cookBytes({0xFF, 0xFE, 0x41}), ""},
      {"surrogate pair", cookBytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}),
       cookBytes({0xF0, 0x9F, 0x98, 0x80})},
      {"high surrogate at end", cookBytes({0xFF, 0xFE, 0x3D, 0xD8}), cookBytes({0xED, 0xA0, 0xBD})},
      {"high surrogate then odd byte", cookBytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00}),
       cookBytes({0xED, 0xA0, 0xBD})},
      {"high surrogate then letter", cookBytes({0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00}),
       cookBytes({0xED, 0xA0, 0xBD, 0x41})},
      {"lone low surrogate", cookBytes({0xFF, 0xFE, 0x00, 0xDE}), cookBytes({0xED, 0xB8, 0x80})},
      {"two-byte form", cookBytes({0xFF, 0xFE, 0xE9, 0x00}), cookBytes({0xC3, 0xA9})},
      {"three-byte form", cookBytes({0xFF, 0xFE, 0xAC, 0x20}), cookBytes({0xE2, 0x82, 0xAC})},
      {"tabs and line feeds kept", cookBytes({0xFF, 0xFE, 0x61, 0x00, 0x09, 0x00, 0x0A, 0x00}), "a\t\n"},
      {"utf8 mark stripped", cookBytes({0xEF, 0xBB, 0xBF, 0x61}), "a"},
      {"partial utf8 mark kept", cookBytes({0xEF, 0xBB}), cookBytes({0xEF, 0xBB})},
      {"utf16 big endian unchanged", cookBytes({0xFE, 0xFF, 0x00, 0x41}),
       cookBytes({0xFE, 0xFF, 0x00, 0x41})},
      {"plain bytes unchanged", "caf\xC3\xA9\r\n", "caf\xC3\xA9\r\n"},
      {"empty", "", ""},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(decodeText(c.input), c.expected) << c.name;
}

TEST(CookDecodeText, SplitTabsDropsOnlyAFinalCarriageReturn) {
  using Fields = std::vector<std::string_view>;
  const std::vector<std::pair<std::string, Fields>> cases = {
      {"a\tb\r", {"a", "b"}},
      {"\r", {""}},
      {"", {""}},
      {"a\t", {"a", ""}},
      {"a\rb\tc", {"a\rb", "c"}},
      {"a\r\r", {"a\r"}},
      {"\t\t", {"", "", ""}},
  };
  for (const auto& [line, fields] : cases) EXPECT_EQ(splitTabs(line), fields) << line;
}

TEST(CookDecodeText, ReadTextFileDecodesAndReportsMissingFiles) {
  testing::CookScratchDir dir;
  const auto file = dir.write("t.txt", testing::cookUtf16("x\ty"));
  std::string error = "untouched";
  EXPECT_EQ(readTextFile(file, &error), "x\ty");
  EXPECT_EQ(error, "untouched");

  const auto missing = dir.path() / "missing.txt";
  EXPECT_EQ(readTextFile(missing, &error), "");
  EXPECT_EQ(error, "cannot open " + missing.string());
  EXPECT_EQ(readTextFile(missing), "");

  const auto markOnly = dir.write("mark.txt", "\xFF\xFE");
  error = "untouched";
  EXPECT_EQ(readTextFile(markOnly, &error), "");
  EXPECT_EQ(error, "untouched");
}

}  // namespace
}  // namespace vantrel::cook
