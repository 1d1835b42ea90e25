#include "game/items/magic_options.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "core/text_files.h"

namespace vantrel::game {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Leading decimal digits like atoi, saturating at the int limits; 0 when none.
int leadingInt(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && isDigit(field[i]); ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > int64_t(std::numeric_limits<int>::max()) + 1)
      value = int64_t(std::numeric_limits<int>::max()) + 1;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  return int(value);
}

// Digits from `i` accumulated with saturation; false when there is none.
bool readDigits(std::string_view text, size_t& i, int64_t& out) {
  const size_t start = i;
  int64_t value = 0;
  constexpr int64_t kCap = int64_t(std::numeric_limits<int>::max());
  while (i < text.size() && isDigit(text[i])) {
    value = value * 10 + (text[i] - '0');
    if (value > kCap) value = kCap;
    ++i;
  }
  out = value;
  return i > start;
}

// An optional "-" and at least one digit.
bool readSigned(std::string_view text, size_t& i, int64_t& out) {
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (!readDigits(text, i, out)) return false;
  if (negative) out = -out;
  return true;
}

}  // namespace

bool MagicOpcodeTable::load(const std::string& path) {
  std::string text;
  if (!readWholeFile(path, text)) return false;
  return loadText(text);
}

bool MagicOpcodeTable::loadText(std::string_view text) {
  rows.clear();
  forEachLine(text, [this](std::string_view line) {
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 4) return;
    MagicOpcodeRow row;
    row.opcode = leadingInt(fields[0]);
    row.paramName = std::string(fields[1]);
    row.code = std::string(fields[2]);
    row.level = leadingInt(fields[3]);
    rows.push_back(std::move(row));
  });
  return !rows.empty();
}

const MagicOpcodeRow* MagicOpcodeTable::find(std::string_view code, int level) const {
  const MagicOpcodeRow* byCode = nullptr;
  for (const MagicOpcodeRow& row : rows)
    if (row.code == code) {
      byCode = &row;
      break;
    }
  if (!byCode) return nullptr;
  for (const MagicOpcodeRow& row : rows)
    if (row.paramName == byCode->paramName && row.level == level) return &row;
  return nullptr;
}

std::optional<ParsedMagicText> parseOptionMarkup(std::string_view text) {
  if (text.empty() || text == "xxx") return std::nullopt;
  ParsedMagicText parsed;
  for (size_t match = text.find("<M:"); match != std::string_view::npos;
       match = text.find("<M:", match + 1)) {
    size_t i = match + 3;
    const size_t lettersStart = i;
    while (i < text.size() && isLetter(text[i])) ++i;
    const size_t letters = i - lettersStart;
    if (letters < 2 || letters > 4 || i >= text.size() || text[i] != ',') continue;
    std::string code(text.substr(lettersStart, letters));
    for (char& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
    ++i;
    int64_t level = 0, value = 0;
    if (!readSigned(text, i, level) || i >= text.size() || text[i] != ',') continue;
    ++i;
    if (!readSigned(text, i, value) || i >= text.size() || text[i] != '>') continue;
    if (level < 1 || value < 1) continue;
    bool seen = false;
    for (const ParsedMagicOption& option : parsed.options) seen = seen || option.code == code;
    if (seen) continue;
    parsed.options.push_back({std::move(code), int(level), int(value)});
  }
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (at + 2 >= text.size() || (text[at + 1] != 'O' && text[at + 1] != 'o') || text[at + 2] != ':')
      continue;
    size_t i = at + 3;
    int64_t plus = 0;
    if (!readDigits(text, i, plus) || i >= text.size() || text[i] != '>') continue;
    parsed.plusLevel = int(plus > 12 ? 12 : plus);
    break;
  }
  if (parsed.options.empty() && parsed.plusLevel == 0) return std::nullopt;
  return parsed;
}

std::optional<MagicTextOptions> decodeOptionMarkup(std::string_view text,
                                                   const std::array<uint8_t, 4>& typeIds,
                                                   const MagicOpcodeTable& table) {
  std::optional<ParsedMagicText> parsed = parseOptionMarkup(text);
  if (!parsed || typeIds[0] != 3 || typeIds[1] != 1) return std::nullopt;
  MagicTextOptions out;
  out.plusLevel = parsed->plusLevel;
  for (const ParsedMagicOption& option : parsed->options)
    if (const MagicOpcodeRow* row = table.find(option.code, option.level))
      out.options.push_back({row->paramName, row->level, option.value, option.value});
  return out;
}

}  // namespace vantrel::game
