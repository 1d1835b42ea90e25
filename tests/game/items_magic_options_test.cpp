// Magic option markup and the opcode table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/items/magic_options.h"

namespace vantrel::game {
namespace {

// A table with two levels of parameter P under code "ab" and one of Q.
MagicOpcodeTable magicFixtureTable() {
  MagicOpcodeTable table;
  EXPECT_TRUE(table.loadText("10\tP\tab\t1\r\n11\tP\t\t2\n12\tQ\tcdef\t3\n"));
  return table;
}

TEST(MagicOpcodes, FileLinesAndFields) {
  MagicOpcodeTable table;
  ASSERT_TRUE(
      table.loadText("1\tA\tab\t2\n# a comment\n2\tB\tcd\n3\tC\tef\t4\textra\tmore\r\nx9\tD\tgh\t\n"));
  ASSERT_EQ(table.rows.size(), 3u);  // the three-field lines are skipped
  EXPECT_EQ(table.rows[1].paramName, "C");
  EXPECT_EQ(table.rows[1].level, 4);   // the fifth field is ignored, the CR dropped
  EXPECT_EQ(table.rows[2].opcode, 0);  // no leading digits
  EXPECT_EQ(table.rows[2].level, 0);
  EXPECT_FALSE(table.loadText("only\tthree\tfields\n"));
  EXPECT_TRUE(table.rows.empty());

  const std::string path = (std::filesystem::temp_directory_path() / "vantrel-magic-missing.txt").string();
  MagicOpcodeTable kept = magicFixtureTable();
  EXPECT_FALSE(kept.load(path));
  EXPECT_EQ(kept.rows.size(), 3u);  // a file that cannot be opened leaves the table
}

TEST(MagicOpcodes, FindTakesTheParameterOfTheFirstRowOfTheCode) {
  const MagicOpcodeTable table = magicFixtureTable();
  ASSERT_NE(table.find("ab", 2), nullptr);
  EXPECT_EQ(table.find("ab", 2)->opcode, 11);  // the second row has no code of its own
  EXPECT_EQ(table.find("ab", 1)->opcode, 10);
  EXPECT_EQ(table.find("ab", 3), nullptr);
  EXPECT_EQ(table.find("AB", 1), nullptr);
  EXPECT_EQ(table.find("zz", 1), nullptr);
}

TEST(MagicText, OptionsAndPlusLevel) {
  struct Case {
    const char* text;
    bool result;
    int plus;
    std::vector<std::string> options;  // "code level value"
  } cases[] = {
      {"<M:AB,2,15>", true, 0, {"ab 2 15"}},
      {"<M:ab,0,15><M:ab,1,-3>", false, 0, {}},
      {"<M:a,1,1><M:abcde,1,1>", false, 0, {}},
      {"<M:ab,1,5><M:AB,2,9><M:cdef,3,1>", true, 0, {"ab 1 5", "cdef 3 1"}},
      {"<O:15>", true, 12, {}},
      {"<o:3>x<O:5>", true, 3, {}},
      {"<O:-3>", false, 0, {}},
      {"<O:>< O:2><O:2", false, 0, {}},
      {"<M:ab,1,99999999999999999999>", true, 0, {"ab 1 2147483647"}},
      {"<O:99999999999999999999>", true, 12, {}},
      {"<M:ab,1,2", false, 0, {}},
      {"<M:ab;1,2>", false, 0, {}},
      {"xxx", false, 0, {}},
      {"", false, 0, {}},
  };
  for (const Case& c : cases) {
    const std::optional<ParsedMagicText> parsed = parseOptionMarkup(c.text);
    ASSERT_EQ(parsed.has_value(), c.result) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->plusLevel, c.plus) << c.text;
    std::vector<std::string> options;
    for (const ParsedMagicOption& o : parsed->options)
      options.push_back(o.code + " " + std::to_string(o.level) + " " + std::to_string(o.value));
    EXPECT_EQ(options, c.options) << c.text;
  }
}

TEST(MagicText, DecodingNeedsEquipmentAndRows) {
  const MagicOpcodeTable table = magicFixtureTable();
  const std::array<uint8_t, 4> sword{3, 1, 6, 2};
  const std::optional<MagicTextOptions> decoded =
      decodeOptionMarkup("<M:AB,2,15><M:zz,1,4><O:7>", sword, table);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->plusLevel, 7);
  ASSERT_EQ(decoded->options.size(), 1u);  // the option without a row is dropped
  EXPECT_EQ(decoded->options[0].paramName, "P");
  EXPECT_EQ(decoded->options[0].level, 2);
  EXPECT_EQ(decoded->options[0].value, 15);
  EXPECT_EQ(decoded->options[0].valueAgain, 15);
  EXPECT_FALSE(decodeOptionMarkup("<O:4>", std::array<uint8_t, 4>{3, 3, 1, 1}, table).has_value());
  EXPECT_FALSE(decodeOptionMarkup("plain", sword, table).has_value());
}

}  // namespace
}  // namespace vantrel::game
