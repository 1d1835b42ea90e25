#include "assets/cook/game_data.h"

#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "assets/cook/model_lookup.h"
#include "assets/cook/resource_paths.h"
#include "assets/cook/text_decode.h"
#include "core/text.h"

namespace vantrel::cook {
namespace {

using Cells = std::vector<std::string_view>;

// The "C" locale, so numbers read the same whatever the process locale is.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

uint8_t low8(std::string_view cell) {
  return static_cast<uint8_t>(static_cast<uint32_t>(cellWhole(cell)) & 0xFFu);
}

// The text before the first comma (all of it without one).
std::string_view beforeComma(std::string_view text) {
  return text.substr(0, text.find(','));
}

// Splits text into lines at line feeds; the last line needs none.
template <class F>
void forEachRawLine(std::string_view text, F&& visit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    visit(text.substr(start, end - start));
    start = end + 1;
  }
}

// Rows of the character and item tables: lines that are empty or one carriage
// return are skipped.
template <class F>
void forEachTableRow(std::string_view text, F&& visit) {
  forEachRawLine(text, [&](std::string_view line) {
    if (line.empty() || line == "\r") return;
    visit(splitTabs(line));
  });
}

// Rows of the other tables: one trailing carriage return dropped, empty and
// "//" lines skipped.
template <class F>
void forEachDataRow(std::string_view text, F&& visit) {
  forEachRawLine(text, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || startsWith(line, "//")) return;
    visit(splitTabs(line));
  });
}

// Whether the lower-cased cell holds ".bsr" or ".cpd" followed by white space
// only and then the end or a comma.
bool isModelCell(const std::string& lower) {
  for (std::string_view ext : {std::string_view(".bsr"), std::string_view(".cpd")}) {
    for (size_t pos = lower.find(ext); pos != std::string::npos; pos = lower.find(ext, pos + 1)) {
      size_t j = pos + ext.size();
      while (j < lower.size() && isSpace(lower[j])) ++j;
      if (j == lower.size() || lower[j] == ',') return true;
    }
  }
  return false;
}

// The guild buildings of one town sit under a folder of another name in the
// resource tree than the game data writes: "res/bldg/guild/<short>/" is
// "res/Bldg/guild/<full>/".
constexpr std::string_view kGuildShortFolder = "res/bldg/guild/ht/";
constexpr std::string_view kGuildFullFolder = "res/Bldg/guild/hotan/";

}  // namespace

double cellReal(std::string_view cell) {
  const std::string text(cell);  // strtod needs a terminator
  return strtod_l(text.c_str(), nullptr, cLocale());
}

int32_t cellWhole(std::string_view cell) {
  return saturatingCast<int32_t>(cellReal(cell));
}

std::string cleanCell(std::string_view cell) {
  const std::string_view trimmed = trimAsciiSpace(cell);
  if (asciiLower(trimmed) == "xxx") return {};
  return std::string(trimmed);
}

uint32_t strtoul32(std::string_view text, int base, size_t* end) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // strtoul takes a "0x" of its own in base 16 when a hex digit follows.
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    i += 2;
  uint64_t magnitude = 0;
  bool overflow = false;
  const size_t first = i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'z')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
      digit = c - 'A' + 10;
    else
      break;
    if (digit >= base) break;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) {
      overflow = true;
      magnitude = 0xFFFFFFFFull;
    }
  }
  if (end) *end = i == first ? 0 : i;
  if (i == first) return 0;
  if (overflow) return 0xFFFFFFFFu;
  const auto value = static_cast<uint32_t>(magnitude);
  return negative ? 0u - value : value;
}

uint32_t parseUnsigned(std::string_view cell) {
  const std::string_view trimmed = trimAsciiSpace(cell);
  if (trimmed.empty()) return 0;
  if (trimmed.size() >= 3 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X'))
    return strtoul32(trimmed.substr(2), 16);
  return strtoul32(trimmed, 10);
}

std::string forwardSlashes(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool endsWithIgnoreCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  return asciiLower(text.substr(text.size() - lowerSuffix.size())) == lowerSuffix;
}

std::string tradeJobSuitModel(std::string_view code) {
  if (code.size() < 20 || !startsWith(code, "ITEM_")) return {};
  const std::string_view region = code.substr(5, 2);
  if ((region != "CH" && region != "EU") || code[7] != '_') return {};
  const char sex = code[8];
  if (sex != 'F' && sex != 'M' && sex != 'W') return {};
  std::string_view rest = code.substr(9);
  std::string_view job;
  for (const auto& [prefix, word] :
       {std::pair<std::string_view, std::string_view>{"_TRADE_TRADER_", "trader"},
        {"_TRADE_HUNTER_", "hunter"},
        {"_TRADE_THIEF_", "thief"}}) {
    if (startsWith(rest, prefix)) {
      job = word;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  if (job.empty()) return {};
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (rest.size() < 2 || !digit(rest[0]) || !digit(rest[1])) return {};
  rest.remove_prefix(2);
  if (!rest.empty() && rest != "_01") return {};
  const bool china = region == "CH";
  std::string out = china ? "item/china/" : "item/europe/";
  out += sex == 'M' ? "man_item/" : "woman_item/";
  out += job;
  out += china ? "_03.bsr" : "_eu_02.bsr";
  return out;
}

const CharacterRow* GameData::findCharacter(std::string_view code) const {
  const auto it = characterIndex.find(std::string(code));
  return it == characterIndex.end() ? nullptr : &characters[it->second];
}

std::string GameData::readGameFile(const std::string& root, const std::string& relative) const {
  if (textReader) return decodeText(textReader(relative));
  return readTextFile(resolveResourcePath(root, relative));
}

std::string GameData::readTextData(const std::string& root, std::string_view name) const {
  return readGameFile(root, std::string(kTextDataFolder) + std::string(name));
}

bool GameData::loadTableSet(const std::string& root, std::string_view name,
                            void (GameData::*parseRow)(const Cells&)) {
  const std::string text = readTextData(root, name);
  if (text.empty()) return false;
  std::vector<std::string_view> listed;
  bool anyTab = false;
  forEachRawLine(text, [&](std::string_view line) {
    const std::string_view trimmed = trimAsciiSpace(line);
    if (trimmed.empty()) return;
    listed.push_back(trimmed);
    if (trimmed.find('\t') != std::string_view::npos) anyTab = true;
  });
  if (anyTab) {
    forEachTableRow(text, [&](const Cells& cells) { (this->*parseRow)(cells); });
    return true;
  }
  bool found = false;
  for (std::string_view file : listed) {
    // The list names files of the text data folder: a name that climbs out of
    // it or starts at the file system root is passed over.
    if (!isPlainRelativePath(file)) continue;
    const std::string table = readTextData(root, asciiLower(file));
    if (table.empty()) continue;
    found = true;
    forEachTableRow(table, [&](const Cells& cells) { (this->*parseRow)(cells); });
  }
  return found;
}

void GameData::parseCharacterRow(const Cells& cells) {
  if (cells.size() < 60) return;
  if (!(cellReal(cells[1]) > 0) || cells[2].empty()) return;
  CharacterRow row;
  row.id = cellWhole(cells[1]);
  row.code = std::string(cells[2]);
  if (cells[4] != "xxx") row.linkCode = std::string(cells[4]);

  for (std::string_view cell : cells) {
    if (!isModelCell(asciiLower(cell))) continue;
    std::string_view rest = cell;
    while (true) {
      const size_t comma = rest.find(',');
      const std::string_view piece = trimAsciiSpace(rest.substr(0, comma));
      if (endsWithIgnoreCase(piece, ".bsr") || endsWithIgnoreCase(piece, ".cpd")) {
        row.modelPath = "res/" + forwardSlashes(piece);
        row.modelIsCpd = endsWithIgnoreCase(piece, ".cpd");
        break;
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    break;  // only the first model cell counts
  }
  if (row.modelPath.size() >= kGuildShortFolder.size() &&
      asciiLower(std::string_view(row.modelPath).substr(0, kGuildShortFolder.size())) == kGuildShortFolder) {
    row.modelPath.replace(0, kGuildShortFolder.size(), kGuildFullFolder);
  }

  row.scalePercent = cellReal(cells[48]) > 0
                         ? static_cast<int16_t>(static_cast<uint32_t>(cellWhole(cells[48])) & 0xFFFFu)
                         : int16_t{100};
  row.charValue46 = static_cast<float>(cellReal(cells[46]));
  row.charValue47 = static_cast<float>(cellReal(cells[47]));
  row.level = cellWhole(cells[57]);
  for (size_t c = 83; c <= 92 && c < cells.size(); ++c) {
    if (cellReal(cells[c]) > 0) row.skillIds.push_back(cellWhole(cells[c]));
  }
  characters.push_back(std::move(row));
}

void GameData::parseItemRow(const Cells& cells) {
  if (cells.size() < 60) return;
  const bool model52 = endsWithIgnoreCase(cells[52], ".bsr");
  const bool model53 = endsWithIgnoreCase(cells[53], ".bsr");
  if (model52 || model53) {
    const std::string_view source = trimAsciiSpace(model53 ? cells[53] : beforeComma(cells[52]));
    if (!cells[2].empty() && !source.empty())
      dropModels.push_back({std::string(cells[2]), asciiLower("res/" + forwardSlashes(source))});
  }
  if (cells.size() >= 120) {
    const std::string_view cos = trimAsciiSpace(cells[119]);
    if (cos.size() >= 4 && startsWith(cos, "COS_")) {
      summonItems.push_back({cellWhole(cells[1]),
                             std::string(cells[2]),
                             std::string(cos),
                             {low8(cells[9]), low8(cells[10]), low8(cells[11]), low8(cells[12])}});
    }
  }
  if (!model52) return;
  ItemRow item;
  item.id = cellWhole(cells[1]);
  item.code = std::string(cells[2]);
  const std::string_view model = trimAsciiSpace(beforeComma(cells[52]));
  if (!model.empty()) item.modelPath = "res/" + forwardSlashes(model);
  if (const std::string suit = tradeJobSuitModel(item.code); !suit.empty()) item.modelPath = "res/" + suit;
  item.typeIds = {low8(cells[9]), low8(cells[10]), low8(cells[11]), low8(cells[12])};
  item.country = low8(cells[14]);
  item.sexReq = cellWhole(cells[58]);
  item.itemFlag7 = cellWhole(cells[7]) == 1;
  item.itemValue130 = cells.size() >= 131 ? cellWhole(cells[130]) : 0;
  items.push_back(std::move(item));
}

bool GameData::load(const std::string& root, std::string* error) {
  const std::string messageFolder = root + "/" + std::string(kTextDataFolder);
  characters.clear();
  items.clear();
  dropModels.clear();
  visualRows.clear();
  summonItems.clear();

  if (!loadTableSet(root, "characterdata.txt", &GameData::parseCharacterRow)) {
    if (error) *error = "no characterdata under " + messageFolder;
    return false;
  }
  characterIndex.clear();
  for (size_t i = 0; i < characters.size(); ++i) characterIndex[characters[i].code] = i;

  loadTableSet(root, "itemdata.txt", &GameData::parseItemRow);

  forEachDataRow(readTextData(root, "charactervisualchange.txt"), [&](const Cells& cells) {
    if (cells.size() < 21 || trimAsciiSpace(cells[0]) != "1") return;
    VisualRow row;
    row.id = cellWhole(cells[1]);
    row.kind = cellWhole(cells[3]);
    for (size_t i = 0; i < 4; ++i) row.refTexts[i] = std::string(trimAsciiSpace(cells[5 + i]));
    row.text10 = cleanCell(cells[10]);
    row.name = cleanCell(cells[9]);
    row.text18 = asciiLower(cleanCell(cells[18]));
    row.maleModelPath = forwardSlashes(asciiLower(cleanCell(cells[19])));
    row.femaleModelPath = forwardSlashes(asciiLower(cleanCell(cells[20])));
    row.visualValues = {static_cast<int32_t>(parseUnsigned(cells[13])),
                        static_cast<int32_t>(parseUnsigned(cells[14])), cellWhole(cells[15]),
                        cellWhole(cells[16])};
    visualRows.push_back(std::move(row));
  });

  alternateModels.clear();
  forEachDataRow(readGameFile(root, "media/resinfo/skilleffect.txt"), [&](const Cells& cells) {
    if (cells.size() < 8) return;
    if (!startsWith(cells[0], "MOB_") && !startsWith(cells[0], "NPC_")) return;
    std::string p = asciiLower(trimAsciiSpace(cells[4]));
    if (p.size() < 5 || !endsWith(p, ".bsr")) return;
    if (startsWith(p, "res\\")) p.erase(0, 4);
    const std::string_view ride = trimAsciiSpace(cells[3]);
    alternateModels[std::string(cells[0])] = {"res/" + forwardSlashes(p), !ride.empty() && ride != "none"};
  });

  avatarScales.clear();
  forEachDataRow(readTextData(root, "skilleffect.txt"), [&](const Cells& cells) {
    constexpr std::string_view kScalePrefix = "SCT_CHAR_SCALE,";
    if (cells.size() < 26 || !startsWith(cells[1], "AVATAR_") || !startsWith(cells[25], kScalePrefix)) return;
    const std::string r(cells[25].substr(kScalePrefix.size()));
    AvatarScale entry;
    entry.scale = strtof_l(r.c_str(), nullptr, cLocale());
    if (const size_t comma = r.find(','); comma != std::string::npos) {
      const long v = std::strtol(r.c_str() + comma + 1, nullptr, 10);
      entry.value = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
    if (entry.scale > 0) avatarScales.try_emplace(std::string(cells[1]), entry);
  });

  visualRowsByTypeKey.clear();
  for (size_t i = 0; i < visualRows.size(); ++i) {
    if (visualRows[i].kind == 1 || visualRows[i].kind == 2)
      visualRowsByTypeKey[parseUnsigned(visualRows[i].refTexts[0]) & ~3u].push_back(i);
  }
  return true;
}

}  // namespace vantrel::cook
