// The game's own text data tables (characters, items, visual changes and the
// two skill effect tables) as the asset cook reads them from the resource
// tree, with the lookups the actor table build needs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::cook {

struct CharacterRow {
  int32_t id = 0;
  std::string code;
  std::string linkCode;   // empty when the cell is "xxx"
  std::string modelPath;  // "res/..." or empty
  bool modelIsCpd = false;
  int16_t scalePercent = 100;
  float charValue46 = 0;
  float charValue47 = 0;
  int32_t level = 0;
  std::vector<int32_t> skillIds;
};

struct ItemRow {
  int32_t id = 0;
  std::string code;
  std::string modelPath;
  std::array<uint8_t, 4> typeIds{};
  uint8_t country = 0;
  int32_t sexReq = 0;
  bool itemFlag7 = false;
  int32_t itemValue130 = 0;
};

struct SummonItem {
  int32_t id = 0;
  std::string code;
  std::string cosCode;
  std::array<uint8_t, 4> typeIds{};
};

struct ItemDropModel {
  std::string code;
  std::string modelPath;  // lower case, "res/..."
};

struct VisualRow {
  int32_t id = 0;
  int32_t kind = 0;  // 1, 2: item visuals by type; 4: character visuals by name
  std::array<std::string, 4> refTexts;
  std::string text10;
  std::string name;
  std::string text18;
  std::string maleModelPath;
  std::string femaleModelPath;
  std::array<int32_t, 4> visualValues{};
};

struct AlternateModel {
  std::string modelPath;
  bool rideFlag = false;
};

struct AvatarScale {
  float scale = 0;
  int32_t value = 0;
};

class GameData {
 public:
  // Returns a file's raw bytes by its path relative to the root; empty bytes
  // count as a missing file.
  using TextReader = std::function<std::string(const std::string& relativePath)>;

  std::vector<CharacterRow> characters;
  std::vector<ItemRow> items;
  std::vector<SummonItem> summonItems;
  std::vector<ItemDropModel> dropModels;
  std::vector<VisualRow> visualRows;
  std::map<std::string, AvatarScale, std::less<>> avatarScales;
  std::map<std::string, AlternateModel, std::less<>> alternateModels;
  TextReader textReader;
  std::unordered_map<std::string, size_t> characterIndex;
  std::map<uint32_t, std::vector<size_t>> visualRowsByTypeKey;

  // Reads every table from the tree at `root` (or through textReader). Fails
  // only when no character table is found: "no characterdata under <folder>".
  bool load(const std::string& root, std::string* error = nullptr);

  const CharacterRow& character(size_t index) const { return characters[index]; }
  const CharacterRow* findCharacter(std::string_view code) const;

  // The alternate model of the code, or of a code reached through link
  // codes; null when none is stored.
  const AlternateModel* findAlternateModel(std::string_view code) const;
  // Distinct models of the character visual rows (kind 4) named `code`.
  std::vector<std::string> visualModelsFor(std::string_view code) const;
  // The first non-empty text18 of those rows.
  std::string visualTextFor(std::string_view code) const;
  // The first row whose first reference number has the parity's lowest bit;
  // the first row of the list when none has. `rows` must not be empty.
  size_t pickVisualRow(const std::vector<size_t>& rows, uint32_t parity) const;
  // The visual values of the item's type key; {0, 0, 0, 250} without rows.
  std::array<int32_t, 4> visualValuesFor(const ItemRow& item) const;

  size_t characterCount() const { return characters.size(); }
  size_t itemCount() const { return items.size(); }
  size_t visualRowCount() const { return visualRows.size(); }

 private:
  std::string readGameFile(const std::string& root, const std::string& relative) const;
  std::string readTextData(const std::string& root, std::string_view name) const;
  bool loadTableSet(const std::string& root, std::string_view name,
                    void (GameData::*parseRow)(const std::vector<std::string_view>&));
  void parseCharacterRow(const std::vector<std::string_view>& cells);
  void parseItemRow(const std::vector<std::string_view>& cells);
};

// The folder of the game's text tables below the root.
inline constexpr std::string_view kTextDataFolder = "media/server_dep/quillmar/textdata/";

// Cell conversions shared by the table readers.
double cellReal(std::string_view cell);         // as atof, in the "C" locale
int32_t cellWhole(std::string_view cell);       // the real value truncated, saturated
std::string cleanCell(std::string_view cell);   // trimmed; empty for "xxx" in any case
uint32_t parseUnsigned(std::string_view cell);  // decimal or "0x" hex, clamped to 32 bits
// strtoul as a 32-bit unsigned long reads `text`: blanks, a sign, digits of
// `base`; a magnitude beyond 32 bits gives 4294967295, a minus sign negates
// modulo 2^32. `end` receives the count of bytes read (0 when no digit).
uint32_t strtoul32(std::string_view text, int base, size_t* end = nullptr);
std::string forwardSlashes(std::string_view text);
bool endsWithIgnoreCase(std::string_view text, std::string_view lowerSuffix);

// The shared model of a trade-job suit item code, e.g. ITEM_CH_M_TRADE_TRADER_05
// gives "item/china/man_item/trader_03.bsr"; empty for other codes.
std::string tradeJobSuitModel(std::string_view code);

}  // namespace vantrel::cook
