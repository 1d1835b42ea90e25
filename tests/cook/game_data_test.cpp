#include "assets/cook/game_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cook_fixtures.h"

namespace vantrel::cook {
namespace {

using testing::cookRow;
using testing::CookScratchDir;
using testing::cookUtf16;
using testing::kCookTextData;

// A character row with id, code and the extra cells given.
std::string characterLine(std::string_view id, std::string_view code,
                          std::initializer_list<std::pair<size_t, std::string_view>> extra = {},
                          size_t width = 93) {
  std::vector<std::pair<size_t, std::string_view>> cells = {{1, id}, {2, code}};
  cells.insert(cells.end(), extra.begin(), extra.end());
  std::vector<std::string_view> row(width);
  for (const auto& [c, t] : cells) row.at(c) = t;
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + std::string(row[i]);
  return line;
}

// Loads from an in-memory tree served through textReader.
struct MemoryTree {
  std::map<std::string, std::string> files;  // relative path -> bytes
  std::vector<std::string> asked;

  bool load(GameData& data, std::string* error = nullptr) {
    data.textReader = [this](const std::string& path) {
      asked.push_back(path);
      const auto it = files.find(path);
      return it == files.end() ? std::string() : it->second;
    };
    return data.load("/nonexistent-root", error);
  }
};

TEST(CookGameData, CharacterTableListsOnDiskWhateverTheCase) {
  CookScratchDir dir;
  dir.write(kCookTextData + "characterdata.txt",
            cookUtf16("  CharacterData_5000.txt \r\nCharacterData_MISSING.txt\r\n"));
  // The file on disk keeps the game's capitals; the list is read lower-cased.
  dir.write(kCookTextData + "CharacterData_5000.txt",
            cookUtf16(characterLine("7", "MOB_A", {{30, "Res\\Mob\\a.bsr"}}) + "\r\n"));
  GameData data;
  std::string error;
  ASSERT_TRUE(data.load(dir.path().string(), &error)) << error;
  ASSERT_EQ(data.characterCount(), 1u);

  // A listed name may not climb out of the text data folder.
  dir.write("outside.txt", characterLine("8", "MOB_OUTSIDE") + "\n");
  dir.write(kCookTextData + "characterdata.txt",
            "../../../../outside.txt\n" + (dir.path() / "outside.txt").string());
  GameData escaped;
  EXPECT_FALSE(escaped.load(dir.path().string(), &error));
  EXPECT_EQ(data.characters[0].modelPath, "res/Res/Mob/a.bsr");
  EXPECT_EQ(data.findCharacter("MOB_A"), &data.characters[0]);
  EXPECT_EQ(data.findCharacter("MOB_B"), nullptr);
}

TEST(CookGameData, MissingCharacterTablesFailWithTheFolder) {
  CookScratchDir dir;
  dir.write(kCookTextData + "characterdata.txt", "a.txt\nb.txt\n");
  GameData data;
  std::string error;
  EXPECT_FALSE(data.load(dir.path().string(), &error));
  EXPECT_EQ(error, "no characterdata under " + dir.path().string() + "/media/server_dep/quillmar/textdata/");

  // Through a reader the folder still comes from the root.
  MemoryTree tree;
  GameData viaReader;
  EXPECT_FALSE(tree.load(viaReader, &error));
  EXPECT_EQ(error, "no characterdata under /nonexistent-root/media/server_dep/quillmar/textdata/");

  // A table without one usable row is still a table.
  MemoryTree table;
  table.files[kCookTextData + "characterdata.txt"] = cookRow(59, {{1, "5"}, {2, "SHORT"}}) + "\n";
  GameData empty;
  EXPECT_TRUE(table.load(empty, &error));
  EXPECT_EQ(empty.characterCount(), 0u);
}

TEST(CookGameData, CharacterRows) {
  MemoryTree tree;
  std::string text;
  for (const std::string& line : {
           characterLine("1", "M_PLAIN"),
           characterLine("0", "M_ZERO"),
           characterLine("2", ""),
           characterLine("3", "M_LATE_MODEL", {{30, "a.bsrx"}, {55, "Res\\Char\\Mob\\x.bsr"}}),
           characterLine("4", "M_LIST", {{12, "a.bsr , b.cpd"}}),
           characterLine("5", "M_CPD", {{12, "b.cpd,a.bsr"}}),
           characterLine("0.5", "M_HALF", {{48, "0.5"}, {4, "xxx"}}),
           characterLine("6", "M_ZERO_SCALE", {{48, "0"}, {4, "XXX"}}),
           characterLine("7", "M_TEXT_SCALE", {{48, "big"}, {57, "1e20"}, {46, "inf"}, {47, "-2.5"}}),
           characterLine("8", "M_SKILLS", {{83, "10"}, {84, "0"}, {85, "-3"}, {92, "12.7"}}),
           characterLine("9", "M_SHORT_SKILLS", {{83, "10"}}, 84),
           characterLine("10", "M_GUILD", {{20, "BLDG\\Guild\\HT\\gate.bsr"}}),
           characterLine("11", "M_LIST"),
       }) {
    text += line + "\r\n";
  }
  tree.files[kCookTextData + "characterdata.txt"] = text + "\r\n\n";
  GameData data;
  ASSERT_TRUE(tree.load(data));
  ASSERT_EQ(data.characterCount(), 11u);
  EXPECT_EQ(data.findCharacter("M_ZERO"), nullptr);
  EXPECT_EQ(data.findCharacter("M_PLAIN")->modelPath, "");

  EXPECT_EQ(data.findCharacter("M_LATE_MODEL")->modelPath, "res/Res/Char/Mob/x.bsr");
  EXPECT_EQ(data.characters[2].modelPath, "res/a.bsr");  // first M_LIST
  EXPECT_FALSE(data.characters[2].modelIsCpd);
  EXPECT_EQ(data.findCharacter("M_CPD")->modelPath, "res/b.cpd");
  EXPECT_TRUE(data.findCharacter("M_CPD")->modelIsCpd);

  const CharacterRow& half = *data.findCharacter("M_HALF");
  EXPECT_EQ(half.id, 0);
  EXPECT_EQ(half.scalePercent, 0);
  EXPECT_EQ(half.linkCode, "");
  EXPECT_EQ(data.findCharacter("M_ZERO_SCALE")->scalePercent, 100);
  EXPECT_EQ(data.findCharacter("M_ZERO_SCALE")->linkCode, "XXX");

  const CharacterRow& odd = *data.findCharacter("M_TEXT_SCALE");
  EXPECT_EQ(odd.scalePercent, 100);
  EXPECT_EQ(odd.level, INT32_MAX);  // saturated, no undefined cast
  EXPECT_FLOAT_EQ(odd.charValue47, -2.5f);

  EXPECT_EQ(data.findCharacter("M_SKILLS")->skillIds, (std::vector<int32_t>{10, 12}));
  EXPECT_EQ(data.findCharacter("M_SHORT_SKILLS")->skillIds, (std::vector<int32_t>{10}));
  EXPECT_EQ(data.findCharacter("M_GUILD")->modelPath, "res/Bldg/guild/hotan/gate.bsr");

  // The last row of a code wins in the index; both rows are kept.
  EXPECT_EQ(data.characterIndex.at("M_LIST"), 10u);
}

TEST(CookGameData, ItemRowsDropModelsAndSummons) {
  MemoryTree tree;
  tree.files[kCookTextData + "characterdata.txt"] = characterLine("1", "C") + "\n";
  tree.files[kCookTextData + "itemdata.txt"] = "itemdata_45000.txt\n";
  std::string items;
  for (const std::string& line : {
           cookRow(131, {{1, "100"},
                         {2, "ITEM_A"},
                         {52, "item\\x.BSR"},
                         {53, "drop\\y.bsr"},
                         {9, "3"},
                         {10, "1"},
                         {11, "6"},
                         {12, "257"},
                         {14, "1"},
                         {58, "2"},
                         {7, "1"},
                         {130, "42"}}),
           cookRow(60, {{1, "101"}, {2, "ITEM_CH_M_TRADE_TRADER_05"}, {52, "item\\old.bsr"}}),
           cookRow(60, {{1, "102"}, {2, "ITEM_EU_W_TRADE_THIEF_07_01"}, {52, "item\\old.bsr"}}),
           cookRow(60, {{1, "103"}, {2, "ITEM_EU_W_TRADE_THIEF_07_02"}, {52, "item\\keep.bsr"}}),
           cookRow(60, {{1, "104"}, {2, "ITEM_NO_MODEL"}, {52, "xxx"}, {53, "Drop\\Only.BSR"}}),
           cookRow(120, {{1, "105"}, {2, "ITEM_COS"}, {119, " COS_PET \r"}, {9, "3"}}),
           cookRow(59, {{1, "106"}, {2, "ITEM_SHORT"}, {52, "x.bsr"}}),
       }) {
    items += line + "\n";
  }
  tree.files[kCookTextData + "itemdata_45000.txt"] = items;
  GameData data;
  ASSERT_TRUE(tree.load(data));
  ASSERT_EQ(data.itemCount(), 4u);
  const ItemRow& a = data.items[0];
  EXPECT_EQ(a.modelPath, "res/item/x.BSR");
  EXPECT_EQ(a.typeIds, (std::array<uint8_t, 4>{3, 1, 6, 1}));
  EXPECT_EQ(a.country, 1);
  EXPECT_EQ(a.sexReq, 2);
  EXPECT_TRUE(a.itemFlag7);
  EXPECT_EQ(a.itemValue130, 42);
  EXPECT_EQ(data.items[1].modelPath, "res/item/china/man_item/trader_03.bsr");
  EXPECT_EQ(data.items[2].modelPath, "res/item/europe/woman_item/thief_eu_02.bsr");
  EXPECT_EQ(data.items[3].modelPath, "res/item/keep.bsr");

  ASSERT_EQ(data.dropModels.size(), 5u);
  EXPECT_EQ(data.dropModels[0].modelPath, "res/drop/y.bsr");
  EXPECT_EQ(data.dropModels[1].modelPath, "res/item/old.bsr");
  EXPECT_EQ(data.dropModels[4].code, "ITEM_NO_MODEL");
  EXPECT_EQ(data.dropModels[4].modelPath, "res/drop/only.bsr");

  ASSERT_EQ(data.summonItems.size(), 1u);
  EXPECT_EQ(data.summonItems[0].cosCode, "COS_PET");
  EXPECT_EQ(data.summonItems[0].id, 105);
}

TEST(CookGameData, TradeSuitCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"ITEM_CH_M_TRADE_TRADER_05", "item/china/man_item/trader_03.bsr"},
      {"ITEM_EU_W_TRADE_THIEF_07_01", "item/europe/woman_item/thief_eu_02.bsr"},
      {"ITEM_CH_F_TRADE_HUNTER_10", "item/china/woman_item/hunter_03.bsr"},
      {"ITEM_EU_W_TRADE_THIEF_07_02", ""},
      {"ITEM_KR_M_TRADE_TRADER_05", ""},
      {"ITEM_CH_X_TRADE_TRADER_05", ""},
      {"ITEM_CH_M_TRADE_TRADER_5", ""},
      {"ITEM_CH_M_TRADE_TRADER_05X", ""},
      {"ITEM_CH_M_TRADE_X_05", ""},
  };
  for (const auto& [code, model] : cases) EXPECT_EQ(tradeJobSuitModel(code), model) << code;
}

TEST(CookGameData, VisualRowsAlternateModelsAndAvatarScales) {
  MemoryTree tree;
  tree.files[kCookTextData + "characterdata.txt"] = characterLine("1", "C") + "\n";
  tree.files[kCookTextData + "charactervisualchange.txt"] =
      "//" + cookRow(21, {{0, "1"}, {3, "2"}, {5, "0x1234"}}) + "\r\n" +
      cookRow(21, {{0, " 1 "},
                   {1, "40"},
                   {3, "2"},
                   {5, " 0x1237 "},
                   {9, "xXx"},
                   {13, "0xFFFFFFFFF"},
                   {14, "12"},
                   {15, "-4"},
                   {16, "250"},
                   {18, "Tex\\A"},
                   {19, "Res\\M.BSR"},
                   {20, "xxx"}}) +
      "\r\n" + cookRow(21, {{0, "2"}, {3, "1"}, {5, "0x1234"}}) + "\n" +
      cookRow(21, {{0, "1"}, {1, "41"}, {3, "1"}, {5, "4660"}}) + "\n" +
      cookRow(21, {{0, "1"}, {1, "42"}, {3, "4"}, {5, "0x1234"}, {9, "NAME"}}) + "\n" +
      cookRow(20, {{0, "1"}, {3, "1"}}) + "\n";
  tree.files["media/resinfo/skilleffect.txt"] =
      cookRow(8, {{0, "MOB_A"}, {3, "none"}, {4, " Res\\Char\\x.BSR "}}) + "\n" +
      cookRow(8, {{0, "NPC_B"}, {3, " horse "}, {4, "res/x.bsr"}}) + "\n" +
      cookRow(8, {{0, "PET_C"}, {4, "res/x.bsr"}}) + "\n" + cookRow(8, {{0, "MOB_D"}, {4, ".bsr"}}) + "\n" +
      cookRow(8, {{0, "MOB_A"}, {4, "res\\y.bsr"}}) + "\n";
  tree.files[kCookTextData + "skilleffect.txt"] =
      cookRow(26, {{1, "AVATAR_X"}, {25, "SCT_CHAR_SCALE,0,3"}}) + "\n" +
      cookRow(26, {{1, "AVATAR_X"}, {25, "SCT_CHAR_SCALE,1.5,7"}}) + "\n" +
      cookRow(26, {{1, "AVATAR_X"}, {25, "SCT_CHAR_SCALE,2.5,9"}}) + "\n" +
      cookRow(26, {{1, "AVATAR_Y"}, {25, "SCT_CHAR_SCALE,0.75"}}) + "\n" +
      cookRow(26, {{1, "AVATAR_Z"}, {25, "SCT_OTHER,2"}}) + "\n";
  GameData data;
  ASSERT_TRUE(tree.load(data));

  ASSERT_EQ(data.visualRowCount(), 3u);
  const VisualRow& v = data.visualRows[0];
  EXPECT_EQ(v.id, 40);
  EXPECT_EQ(v.refTexts[0], "0x1237");
  EXPECT_EQ(v.name, "");
  EXPECT_EQ(v.text18, "tex\\a");
  EXPECT_EQ(v.maleModelPath, "res/m.bsr");
  EXPECT_EQ(v.femaleModelPath, "");
  EXPECT_EQ(v.visualValues, (std::array<int32_t, 4>{-1, 12, -4, 250}));
  EXPECT_EQ(data.visualRows[2].name, "NAME");
  // Kind 2 at 0x1237 and kind 1 at 4660 (0x1234) share one key; kind 4 is not keyed.
  ASSERT_EQ(data.visualRowsByTypeKey.size(), 1u);
  EXPECT_EQ(data.visualRowsByTypeKey.at(0x1234), (std::vector<size_t>{0, 1}));

  ASSERT_EQ(data.alternateModels.size(), 2u);
  EXPECT_EQ(data.alternateModels.at("MOB_A").modelPath, "res/y.bsr");  // the later row wins
  EXPECT_FALSE(data.alternateModels.at("MOB_A").rideFlag);
  EXPECT_EQ(data.alternateModels.at("NPC_B").modelPath, "res/res/x.bsr");
  EXPECT_TRUE(data.alternateModels.at("NPC_B").rideFlag);

  ASSERT_EQ(data.avatarScales.size(), 2u);
  EXPECT_FLOAT_EQ(data.avatarScales.at("AVATAR_X").scale, 1.5f);
  EXPECT_EQ(data.avatarScales.at("AVATAR_X").value, 7);
  EXPECT_EQ(data.avatarScales.at("AVATAR_Y").value, 0);
}

TEST(CookGameData, AlternateModelPathsInTheirOwnCase) {
  MemoryTree tree;
  tree.files[kCookTextData + "characterdata.txt"] = characterLine("1", "C") + "\n";
  tree.files["media/resinfo/skilleffect.txt"] = cookRow(8, {{0, "MOB_A"}, {4, "Res\\Char\\x.BSR"}}) + "\n";
  GameData data;
  ASSERT_TRUE(tree.load(data));
  EXPECT_EQ(data.alternateModels.at("MOB_A").modelPath, "res/char/x.bsr");
  // Every read went through the reader, each relative to the root.
  EXPECT_EQ(tree.asked,
            (std::vector<std::string>{kCookTextData + "characterdata.txt", kCookTextData + "itemdata.txt",
                                      kCookTextData + "charactervisualchange.txt",
                                      "media/resinfo/skilleffect.txt", kCookTextData + "skilleffect.txt"}));
}

TEST(CookGameData, CellConversions) {
  struct Case {
    const char* cell;
    uint32_t value;
  };
  const Case unsignedCases[] = {
      {"", 0},
      {"  42 ", 42},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0x", 0},
      {"0xZZ", 0},
      {"4294967295", 4294967295u},
      {"4294967296", 4294967295u},
      {"99999999999999999999999", 4294967295u},
      {"0x100000000", 4294967295u},
      {"abc", 0},
      {"12abc", 12},
      {"010", 10},
  };
  for (const Case& c : unsignedCases) EXPECT_EQ(parseUnsigned(c.cell), c.value) << c.cell;
  EXPECT_EQ(cellWhole("1e20"), INT32_MAX);
  EXPECT_EQ(cellWhole("-inf"), INT32_MIN);
  EXPECT_EQ(cellWhole("nan"), 0);
  EXPECT_EQ(cellWhole(" -7.9x"), -7);
  EXPECT_DOUBLE_EQ(cellReal("1.25"), 1.25);
  EXPECT_EQ(cleanCell(" XxX "), "");
  EXPECT_EQ(cleanCell(" a b "), "a b");
  EXPECT_TRUE(endsWithIgnoreCase("A.BSR", ".bsr"));
  EXPECT_FALSE(endsWithIgnoreCase("sr", ".bsr"));
}

}  // namespace
}  // namespace vantrel::cook
