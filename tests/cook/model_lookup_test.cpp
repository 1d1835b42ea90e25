#include "assets/cook/model_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/cook/data_access.h"
#include "cook_fixtures.h"

namespace vantrel::cook {
namespace {

CharacterRow lookupCharacter(std::string code, std::string link, std::string model = {}, bool cpd = false) {
  CharacterRow row;
  row.id = 1;
  row.code = std::move(code);
  row.linkCode = std::move(link);
  row.modelPath = std::move(model);
  row.modelIsCpd = cpd;
  return row;
}

GameData lookupData(std::vector<CharacterRow> rows) {
  GameData data;
  data.characters = std::move(rows);
  for (size_t i = 0; i < data.characters.size(); ++i) data.characterIndex[data.characters[i].code] = i;
  return data;
}

VisualRow lookupVisual(int32_t kind, std::string ref0, std::string ref1 = {}, std::string name = {},
                       std::string male = {}, std::string female = {}, std::string text18 = {}) {
  VisualRow row;
  row.kind = kind;
  row.refTexts = {std::move(ref0), std::move(ref1), "", ""};
  row.name = std::move(name);
  row.maleModelPath = std::move(male);
  row.femaleModelPath = std::move(female);
  row.text18 = std::move(text18);
  return row;
}

TEST(CookModelLookup, ResolvesThroughLinksWithCloneTags) {
  GameData data = lookupData({
      lookupCharacter("MOB_X", "", "res/a.bsr", true),
      lookupCharacter("MOB_X_CLONE2", "MOB_X"),
      lookupCharacter("MOB_LOOP_A", "MOB_LOOP_B"),
      lookupCharacter("MOB_LOOP_B", "MOB_LOOP_A"),
      lookupCharacter("MOB_DANGLING", "MOB_NOBODY"),
      lookupCharacter("MOB_Y_CLONE3", "MOB_X_CLONE2"),
      lookupCharacter("MOB_OWN_CLONE", "MOB_X", "res/own.bsr"),
  });
  struct Case {
    const char* code;
    const char* model;
    bool cpd;
    const char* tag;
  };
  const Case cases[] = {
      {"MOB_X_CLONE2", "res/a.bsr", true, "clone2"},
      {"MOB_X", "res/a.bsr", true, ""},
      {"MOB_LOOP_A", "", false, ""},
      {"MOB_DANGLING", "", false, ""},
      {"MOB_Y_CLONE3", "res/a.bsr", true, "clone3"},
      {"MOB_OWN_CLONE", "res/own.bsr", false, ""},
  };
  for (const Case& c : cases) {
    const ResolvedModel m = resolveCharacterModel(data, data.findCharacter(c.code));
    EXPECT_EQ(m.modelPath, c.model) << c.code;
    EXPECT_EQ(m.modelIsCpd, c.cpd) << c.code;
    EXPECT_EQ(m.cloneTag, c.tag) << c.code;
  }
  EXPECT_EQ(resolveCharacterModel(data, nullptr).modelPath, "");

  data.alternateModels["MOB_X"] = {"res/alt.bsr", false};
  data.alternateModels["MOB_NOBODY"] = {"res/nobody.bsr", true};
  EXPECT_EQ(data.findAlternateModel("MOB_Y_CLONE3")->modelPath, "res/alt.bsr");
  EXPECT_EQ(data.findAlternateModel("MOB_DANGLING")->modelPath, "res/nobody.bsr");
  EXPECT_EQ(data.findAlternateModel("MOB_LOOP_A"), nullptr);
  EXPECT_EQ(data.findAlternateModel("MOB_UNKNOWN"), nullptr);
}

TEST(CookModelLookup, CloneTagsAndMaterialSets) {
  const std::pair<const char*, const char*> tags[] = {
      {"MOB_TIGER_CLONE", "clone"},
      {"NPC_X_CLON01", "clon01"},
      {"MOB_X_CLONEX", ""},
      {"MOB_CLON", "clon"},
      {"CLONE", ""},
      {"MOB_X_CLO", ""},
      {"MOB_X_clone_", ""},
      {"MOB_X_CLON7A", ""},
  };
  for (const auto& [code, tag] : tags) EXPECT_EQ(cloneTagOf(code), tag) << code;

  const std::vector<MaterialSetEntry> sets = {{0, "res\\char\\body.bmt"},
                                              {1, "res/char/body_clone01.bmt"},
                                              {2, "RES\\CHAR\\x_clon.BMT"},
                                              {3, "x_champ"}};
  struct Case {
    const char* tag;
    int32_t fallback;
    int32_t index;
  };
  const Case cases[] = {
      {"clon01", 0, 1}, {"_clone", 0, 2}, {"CLONE01", 0, 1}, {"champ", -1, 3},
      {"clone9", 0, 0}, {"__", 5, 5},     {"body", 0, 0},    {"lone01", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(materialSetIndex(sets, c.tag, c.fallback), c.index) << c.tag;
  EXPECT_EQ(materialSetIndex({{0, "a.bmt"}}, "champ", -1), -1);
  EXPECT_EQ(materialSetIndex({}, "clone", 4), 4);
}

TEST(CookModelLookup, ItemFilesAndVisualRows) {
  ItemRow item;
  item.typeIds = {3, 1, 6, 9};
  item.modelPath = "res/item/x.BSR";
  EXPECT_EQ(itemModelFiles(item), (std::vector<std::string>{"res/item/x_l.bsr", "res/item/x_r.bsr"}));
  item.typeIds[3] = 13;
  item.modelPath = "res/item/x.ddj";
  EXPECT_EQ(itemModelFiles(item), (std::vector<std::string>{"res/item/x.ddj_l.bsr", "res/item/x.ddj_r.bsr"}));
  item.typeIds[3] = 10;
  EXPECT_EQ(itemModelFiles(item), (std::vector<std::string>{"res/item/x.ddj"}));
  item.modelPath.clear();
  EXPECT_TRUE(itemModelFiles(item).empty());

  GameData data;
  data.visualRows = {
      lookupVisual(4, "", "", "AVATAR_A", "res/m.bsr", "res/f.bsr"),
      lookupVisual(4, "", "", "AVATAR_A", "", "res/f.bsr", "tex_a"),
      lookupVisual(4, "", "", "AVATAR_A", "res/m.bsr", "", "tex_b"),
      lookupVisual(2, "", "", "AVATAR_A", "res/other.bsr"),
      lookupVisual(1, "0x10"),
      lookupVisual(1, "0x11"),
  };
  EXPECT_EQ(data.visualModelsFor("AVATAR_A"), (std::vector<std::string>{"res/m.bsr", "res/f.bsr"}));
  EXPECT_TRUE(data.visualModelsFor("").empty());
  EXPECT_EQ(data.visualTextFor("AVATAR_A"), "tex_a");
  EXPECT_EQ(data.visualTextFor("avatar_a"), "");
  EXPECT_EQ(data.pickVisualRow({4, 5}, 1), 5u);
  EXPECT_EQ(data.pickVisualRow({4, 5}, 0), 4u);
  EXPECT_EQ(data.pickVisualRow({4, 4}, 1), 4u);
}

TEST(CookModelLookup, VisualValuesByTypeKey) {
  GameData data;
  data.visualRows = {lookupVisual(1, "0x20", "7"), lookupVisual(1, "0x21", "7"),
                     lookupVisual(2, "0x22", "9")};
  data.visualRows[0].visualValues = {1, 0, 0, 0};
  data.visualRows[1].visualValues = {2, 0, 0, 0};
  data.visualRows[2].visualValues = {3, 0, 0, 0};
  ItemRow item;
  item.typeIds = {3, 1, 6, 1};
  const uint32_t key = packedTypeKey(item.typeIds);
  EXPECT_EQ(key, (3u << 2) | (1u << 5) | (6u << 7) | (1u << 11));
  data.visualRowsByTypeKey[key] = {0, 1, 2};

  struct Case {
    int32_t value130;
    bool flag7;
    int32_t first;
  };
  const Case cases[] = {
      {0, false, 1},                // all rows, first even
      {0, true, 2},                 // all rows, first odd
      {9, false, 3},                // only the matching row, its parity aside
      {7, true, 2},  {8, true, 2},  // no match: all rows of the key
  };
  for (const Case& c : cases) {
    item.itemValue130 = c.value130;
    item.itemFlag7 = c.flag7;
    EXPECT_EQ(data.visualValuesFor(item)[0], c.first) << c.value130 << " " << c.flag7;
  }
  item.typeIds = {3, 1, 6, 2};
  EXPECT_EQ(data.visualValuesFor(item), (std::array<int32_t, 4>{0, 0, 0, 250}));
  data.visualRowsByTypeKey[packedTypeKey(item.typeIds)] = {};
  EXPECT_EQ(data.visualValuesFor(item), (std::array<int32_t, 4>{0, 0, 0, 250}));
}

TEST(CookDataAccess, TextTableLineRules) {
  using Table = TextTable;
  const std::pair<std::string, Table> cases[] = {
      {"/\n", {{"/"}}},
      {"//\n// x\n//x\ta\n", {}},
      {"  \t \n", {}},
      {"  //x\ty\n", {{"//x", "y"}}},
      {"a \t  b \t\r\nc\r\n", {{"a", "b", ""}, {"c"}}},
      {"a \t  b \t\nc", {{"a", "b", ""}, {"c"}}},
      {"\tb\n", {}},
      {"\r\n\n", {}},
  };
  for (const auto& [text, table] : cases) EXPECT_EQ(parseTextTable(text), table) << text;
}

TEST(CookDataAccess, WeaponTypesAndNests) {
  const std::pair<std::string, JobWeaponTypes> weapons[] = {
      {"{}", {}},
      {"", {}},
      {R"({"MOB_A": 3, "MOB_B":12})", {{"MOB_A", 3}, {"MOB_B", 12}}},
      {R"({"A": -2, "B": 2.9, "C": x, "A": 4})", {{"A", 4}, {"B", 2}, {"C", 0}}},
      {R"({"A": 99999999999, "B": -99999999999})", {{"A", INT32_MAX}, {"B", INT32_MIN}}},
      {R"({"A": 1, "B")", {{"A", 1}}},
      {R"({"A": "x", "B": 5})", {{"A", 0}, {"x", 5}, {"B", 5}}},
  };
  for (const auto& [text, map] : weapons) EXPECT_EQ(parseJobWeaponTypes(text), map) << text;

  struct NestCase {
    std::string text;
    std::vector<std::pair<uint32_t, std::string>> entries;
  };
  const NestCase nests[] = {
      {R"([[1,2,3,4,5,6,7,8,9,"MOB_A"]])", {{1, "MOB_A"}}},
      {R"([[1,2,3,4,5,6,7,8,"MOB_A"]])", {}},
      {R"([[-1,0,0,0,0,0,0,0,0,"MOB_A"],[24000.5e0,"a]b,c",0,0,0,0,0,0,0,"MOB_B"]])",
       {{4294967295u, "MOB_A"}, {24000, "MOB_B"}}},
      {R"([[99999999999,0,0,0,0,0,0,0,0,"MOB_A"]])", {{4294967295u, "MOB_A"}}},
      {R"([[1,0,0,0,0,0,0,0,0,""],{"x":[2,0,0,0,0,0,0,0,0,"MOB_C"]}])", {{2, "MOB_C"}}},
      {R"([[1,0,0,0,0,0,0,0,0,"MOB_A"],[2,0,0,0,0,0,0,0,0,"MOB_B)", {{1, "MOB_A"}}},
  };
  for (const NestCase& c : nests) {
    std::vector<std::pair<uint32_t, std::string>> got;
    for (const NestEntry& e : parseNestList(c.text)) got.emplace_back(e.regionId, e.code);
    EXPECT_EQ(got, c.entries) << c.text;
  }
}

TEST(CookDataAccess, FilesUnderTheRootAndThroughCallbacks) {
  testing::CookScratchDir dir;
  dir.write("Media/ResInfo/ItemOption.txt", "a\tb\r\n");
  dir.write("data/Res/Item/X.BSR", "model");
  dir.write("weapons.json", R"({"MOB_A": 7})");
  dir.write("nests.json", R"([[5,0,0,0,0,0,0,0,0,"MOB_N"]])");
  CookDataAccess access;
  access.root = dir.path().string();
  EXPECT_EQ(access.readTextTable("media/resinfo/itemoption.txt"), (TextTable{{"a", "b"}}));
  EXPECT_TRUE(access.readTextTable("media/resinfo/none.txt").empty());
  EXPECT_TRUE(access.dataFileExists("res\\item\\x.bsr"));
  EXPECT_FALSE(access.dataFileExists("res/item/y.bsr"));
  EXPECT_EQ(access.readDataFile("res/item/x.bsr"), "model");
  EXPECT_EQ(access.readDataFile("res/item/y.bsr"), "");
  // Paths named by game data stay below the data folder.
  dir.write("secret.txt", "s");
  EXPECT_FALSE(access.dataFileExists("../secret.txt"));
  EXPECT_EQ(access.readDataFile("res\\..\\..\\secret.txt"), "");
  EXPECT_EQ(access.readDataFile((dir.path() / "secret.txt").string()), "");
  EXPECT_EQ(access.readJobWeaponTypes((dir.path() / "weapons.json").string()),
            (JobWeaponTypes{{"MOB_A", 7}}));
  EXPECT_TRUE(access.readJobWeaponTypes("").empty());
  ASSERT_EQ(access.readNestList((dir.path() / "nests.json").string()).size(), 1u);
  EXPECT_TRUE(access.readNestList((dir.path() / "none.json").string()).empty());
  access.emitBuildLog("nobody listens");

  // Callbacks are answered exactly, the disk aside.
  std::vector<std::string> logged, asked;
  access.log = [&](const std::string& line) { logged.push_back(line); };
  access.fileExists = [&](const std::string& path) {
    asked.push_back(path);
    return path == "res/item/y.bsr";
  };
  access.readFile = [&](const std::string& path) { return path == "res/item/x.bsr" ? std::string() : path; };
  EXPECT_FALSE(access.dataFileExists("res/item/x.bsr"));
  EXPECT_TRUE(access.dataFileExists("res/item/y.bsr"));
  EXPECT_EQ(access.readDataFile("res/item/x.bsr"), "");
  EXPECT_EQ(access.readDataFile("Res\\Z.bsr"), "Res\\Z.bsr");
  EXPECT_EQ(asked, (std::vector<std::string>{"res/item/x.bsr", "res/item/y.bsr"}));
  access.emitBuildLog("game data: 1 characterdata rows");
  EXPECT_EQ(logged, (std::vector<std::string>{"game data: 1 characterdata rows"}));
}

}  // namespace
}  // namespace vantrel::cook
