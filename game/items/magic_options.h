// Magic options (blue options) and a plus level written as markup inside a
// text, and the opcode table ("/magic_opcodes.txt") that maps the markup's
// short option codes to the game's magic parameter names:
//   "<M:code,level,value>"  one option (2 to 4 letters; level and value >= 1)
//   "<O:n>" or "<o:n>"      the plus level (at most 12)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

struct MagicOpcodeRow {
  int opcode = 0;
  std::string paramName;
  std::string code;  // lower case
  int level = 0;
};

struct MagicOpcodeTable {
  std::vector<MagicOpcodeRow> rows;  // file order

  // Reads the file; false when it cannot be opened (the table is left as it
  // was) or when no row was read (the table is then empty).
  bool load(const std::string& path);
  // Replaces the rows with the text's: LF lines (a CR before the LF dropped),
  // TAB fields, lines of fewer than four fields skipped. False when no row.
  bool loadText(std::string_view text);
  // The first row of the code's parameter name at the level: the parameter
  // name comes from the first row with the code; null when either is missing.
  const MagicOpcodeRow* find(std::string_view code, int level) const;
};

struct ParsedMagicOption {
  std::string code;  // lower case
  int level = 0;
  int value = 0;
};

struct ParsedMagicText {
  int plusLevel = 0;
  std::vector<ParsedMagicOption> options;  // text order, the first of a code
};

struct MagicTextOption {
  std::string paramName;
  int level = 0;
  int value = 0;
  int valueAgain = 0;
};

struct MagicTextOptions {
  int plusLevel = 0;
  std::vector<MagicTextOption> options;
};

// The options and plus level of a text; nothing for "", "xxx" or a text with
// neither options nor a plus level.
std::optional<ParsedMagicText> parseOptionMarkup(std::string_view text);

// The options of a text against the table, for equipment (type ids 3-1)
// only; options without a row are dropped.
std::optional<MagicTextOptions> decodeOptionMarkup(std::string_view text,
                                                   const std::array<uint8_t, 4>& typeIds,
                                                   const MagicOpcodeTable& table);

}  // namespace vantrel::game
