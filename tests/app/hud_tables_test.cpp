// The HUD tables file: versions, bounds, which duplicate wins, the language
// fallback and the code-name helpers.
#include "app/world/feedback/hud_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/world/feedback/hud_bridge.h"
#include "tests/app/log_capture.h"
#include "tests/support/vhd_writer.h"

namespace {

using vantrel::test::VhdFile;
using vantrel::test::VhdRecord;
using vantrel_app::HudTables;

VhdFile hudTablesSample(uint32_t version) {
  VhdFile f;
  f.version = version;
  f.records = {{7, "Wolf", 12, "MOB_WOLF", 100, 2500, 40, 9, {1, 2, 1, 1}}};
  f.codes = {{"MOB_WOLF", 7}};
  f.regions = {{0x6A5C, "Jangan"}};
  f.areas = {{"AREA_JANGAN", "Jangan", "Castle town", "Safe"}};
  f.areaPairs = {{0x6A5C, 0}};
  return f;
}

TEST(HudTablesFile, EachVersionReadsWhatItCarries) {
  struct Case {
    uint32_t version;
    std::string trailing;
    bool code, attrs, typeIds, areas;
  };
  const Case cases[] = {
      {1, "", false, false, false, false},
      {2, "", true, false, false, false},
      {3, std::string(64, '\x01'), true, true, false, false},  // bytes behind the pool are not type ids
      {4, "", true, true, true, false},
      {5, "", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    VhdFile f = hudTablesSample(c.version);
    f.trailing = c.trailing;
    HudTables t;
    ASSERT_TRUE(t.parseBytes(f.bytes()));
    const vantrel_app::HudRecord* r = t.byRefId(7);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "Wolf");
    EXPECT_EQ(r->level, 12u);
    EXPECT_EQ(t.byCode("MOB_WOLF") != nullptr, c.code);
    EXPECT_EQ(r->attrA, c.attrs ? 100u : 0u);
    EXPECT_EQ(r->attrB, c.attrs ? 2500u : 0u);
    EXPECT_EQ(r->attrC, c.attrs ? 40.0 : 0.0);
    EXPECT_EQ(r->attrD, c.attrs ? 9.0 : 0.0);
    EXPECT_EQ(r->typeIds[2], c.typeIds ? 1 : 0);
    EXPECT_EQ(t.refIdByCode("MOB_WOLF"), 7);
    ASSERT_NE(t.regionName(0x6A5C), nullptr);
    EXPECT_EQ(*t.regionName(0x6A5C), "Jangan");
    EXPECT_EQ(t.areaKeyForRegion(0x6A5C), c.areas ? "AREA_JANGAN" : "");
    EXPECT_EQ(t.area("AREA_JANGAN") != nullptr, c.areas);
  }
}

TEST(HudTablesFile, AreaTextsAndLookupsOfAbsentKeys) {
  HudTables t;
  ASSERT_TRUE(t.parseBytes(hudTablesSample(5).bytes()));
  const vantrel_app::HudArea* a = t.area("AREA_JANGAN");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text1, "Jangan");
  EXPECT_EQ(a->text2, "Castle town");
  EXPECT_EQ(a->text3, "Safe");
  EXPECT_EQ(t.byRefId(8), nullptr);
  EXPECT_EQ(t.byCode("MOB_X"), nullptr);
  EXPECT_EQ(t.refIdByCode("MOB_X"), -1);
  EXPECT_EQ(t.regionName(1), nullptr);
  EXPECT_EQ(t.areaKeyForRegion(1), "");
}

TEST(HudTablesFile, TruncatedAreaSectionIsSkippedButTheRestLoads) {
  const std::string whole = hudTablesSample(5).bytes();
  HudTables t;
  ASSERT_TRUE(t.parseBytes(vantrel::test::vhdCutAt(whole, whole.size() - 3)));
  EXPECT_NE(t.byRefId(7), nullptr);
  EXPECT_EQ(t.area("AREA_JANGAN"), nullptr);
  EXPECT_EQ(t.areaKeyForRegion(0x6A5C), "");
}

TEST(HudTablesFile, LaterRecordWinsEarlierAreaPairWinsPairsPastTheAreasIgnored) {
  VhdFile f = hudTablesSample(5);
  f.records.push_back({7, "Big wolf", 30, "MOB_WOLF", 0, 0, 0, 0, {}});
  f.codes.push_back({"MOB_WOLF", 70});
  f.areas.push_back({"AREA_OTHER", "Other", "", ""});
  f.areaPairs = {{0x6A5C, 0}, {0x6A5C, 1}, {0x0101, 5}};
  HudTables t;
  ASSERT_TRUE(t.parseBytes(f.bytes()));
  EXPECT_EQ(t.byRefId(7)->name, "Big wolf");
  EXPECT_EQ(t.byCode("MOB_WOLF")->level, 30u);
  EXPECT_EQ(t.refIdByCode("MOB_WOLF"), 70);
  EXPECT_EQ(t.areaKeyForRegion(0x6A5C), "AREA_JANGAN");
  EXPECT_EQ(t.areaKeyForRegion(0x0101), "");
}

TEST(HudTablesFile, StringOffsetsAtOrPastThePoolEndAndAnUnterminatedTail) {
  VhdFile f = hudTablesSample(3);
  f.records[0].nameOffset = vantrel::test::kPoolEndOffset;
  f.records.push_back({9, "x", 1, "", 0, 0, 0, 0, {}});
  f.records.back().nameOffset = 0x7FFFFFFF;
  HudTables t;
  ASSERT_TRUE(t.parseBytes(f.bytes()));
  EXPECT_EQ(t.byRefId(7)->name, "");
  EXPECT_EQ(t.byRefId(9)->name, "");

  VhdFile tail = hudTablesSample(3);
  tail.regions = {{1, "Tail"}};
  tail.areas.clear();
  tail.areaPairs.clear();
  tail.unterminatedLastString = true;
  ASSERT_TRUE(t.parseBytes(tail.bytes()));
  EXPECT_EQ(*t.regionName(1), "Tail");  // ends at the pool's end
}

TEST(HudTablesFile, BadFilesFailAndKeepTheOldTables) {
  const std::string good = hudTablesSample(5).bytes();
  std::string badMagic = good;
  badMagic[3] = '2';
  std::string countPastEnd = good;
  vantrel::test::vhdSetU32(countPastEnd, vantrel::test::kVhdRecordCountAt, 0xFFFFFFFFu);
  std::string poolPastEnd = good;
  vantrel::test::vhdSetU32(poolPastEnd, vantrel::test::kVhdPoolSizeAt, 0xFFFFFFF0u);
  const std::pair<const char*, std::string> cases[] = {
      {"bad magic", badMagic},
      {"short", good.substr(0, 23)},
      {"empty", ""},
      {"record count past the end", countPastEnd},
      {"pool past the end", poolPastEnd},
      {"cut inside the records", vantrel::test::vhdCutAt(good, 30)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    HudTables t;
    ASSERT_TRUE(t.parseBytes(good));
    EXPECT_FALSE(t.parseBytes(bytes));
    ASSERT_NE(t.byRefId(7), nullptr);
    EXPECT_EQ(t.byRefId(7)->name, "Wolf");
    EXPECT_NE(t.area("AREA_JANGAN"), nullptr);
  }
}

class HudTablesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("vantrel-hud-tables-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::filesystem::path dir;
};

TEST_F(HudTablesFolder, LanguageFileFirstThenTheDefaultWithTheLogLine) {
  VhdFile fr = hudTablesSample(5);
  fr.records[0].name = "Loup";
  write("hud_data.vhd", hudTablesSample(5).bytes());
  LogCapture log;
  vantrel_app::HudBridge bridge;

  bridge.loadTables(dir.string(), "fr");  // no French file: the default one
  EXPECT_EQ(bridge.tables.byRefId(7)->name, "Wolf");
  write("hud_data_fr.vhd", fr.bytes());
  bridge.loadTables(dir.string(), "fr");
  EXPECT_EQ(bridge.tables.byRefId(7)->name, "Loup");
  write("hud_data_en.vhd", fr.bytes());  // "en" never reads a language file
  bridge.loadTables(dir.string(), "en");
  EXPECT_EQ(bridge.tables.byRefId(7)->name, "Wolf");
  EXPECT_EQ(bridge.dataDir, dir.string());

  std::filesystem::remove(dir / "hud_data.vhd");
  bridge.loadTables(dir.string(), "en");
  EXPECT_EQ(bridge.tables.byRefId(7)->name, "Wolf");  // a missing file keeps the tables
  EXPECT_EQ(
      log.lines("VantrelHud"),
      (std::vector<std::string>{"hud tables loaded (fr)", "hud tables loaded (fr)", "hud tables loaded (en)",
                                "hud tables missing (names, levels and buff icons unavailable) (en)"}));
}

TEST(HudCodeNames, RawCodeNamesAndTheOpenMarketNpc) {
  const std::pair<const char*, bool> cases[] = {
      {"MOB_", false},       {"MOB_A1_", true},   {"MOB_a", false},        {"XMOB_A", false},
      {"NPC_SHOP_01", true}, {"COS_P_DOG", true}, {"ITEM_ETC_X", true},    {"CHAR_CH_MAN", true},
      {"Wolf", false},       {"", false},         {"MOB_WOLF BIG", false},
  };
  for (const auto& [text, raw] : cases) EXPECT_EQ(vantrel_app::isRawCodeName(text), raw) << text;
  EXPECT_TRUE(vantrel_app::isOpenMarketNpc("NPC_OPEN_MARKET_JUEL", 0));
  EXPECT_TRUE(vantrel_app::isOpenMarketNpc("", 36030));
  EXPECT_FALSE(vantrel_app::isOpenMarketNpc("NPC_OPEN_MARKET", 36031));
}

TEST(HudCodeNames, EachRawNameIsLoggedOnceAndTheSetIsBounded) {
  vantrel_app::resetRawCodeNamesForTesting();
  LogCapture log;
  vantrel_app::noteRawCodeName("MOB_ONE");
  vantrel_app::noteRawCodeName("MOB_ONE");
  EXPECT_EQ(log.lines("VantrelHud"), std::vector<std::string>{"raw code name kept out of the UI: MOB_ONE"});
  for (size_t i = 1; i < vantrel_app::kRawCodeNamesKept + 10; ++i)
    vantrel_app::noteRawCodeName("MOB_N" + std::to_string(i));
  vantrel_app::noteRawCodeName("MOB_ONE");
  const auto lines = log.lines("VantrelHud");
  EXPECT_EQ(lines.size(), vantrel_app::kRawCodeNamesKept + 1);  // every kept text once, then one "full" line
  EXPECT_NE(lines.back().find("log full"), std::string::npos);
  vantrel_app::resetRawCodeNamesForTesting();
}

}  // namespace
