// NPC names from "/npcs.json", the NPC talk record and the NPC code tests.
#include <gtest/gtest.h>

#include <string>

#include "game/data/npc_names.h"
#include "game_packs.h"

namespace vantrel::game {
namespace {

TEST(NpcNameTable, ParseRules) {
  struct Entry {
    uint32_t id;
    const char* code;
    const char* name;
  };
  struct Case {
    const char* name;
    const char* json;
    bool result;
    std::vector<Entry> entries;
  } cases[] = {
      {"code only", R"({"12":["NPC_A"]})", true, {{12, "NPC_A", ""}}},
      {"both names, more elements ignored",
       R"({"2001":["NPC_B","Bob",7,"x"]})",
       true,
       {{2001, "NPC_B", "Bob"}}},
      {"names that are no strings", R"({"3":[4,{"a":1}]})", true, {{3, "", ""}}},
      {"empty array and a string skipped", R"({"1":[],"2":"NPC_S","3":{"0":"x"}})", false, {}},
      {"key without digits", R"({"x7":["NPC_X"]})", true, {{0, "NPC_X", ""}}},
      {"5 and 05: the later wins", R"({"5":["NPC_OLD","Old"],"05":["NPC_NEW"]})", true, {{5, "NPC_NEW", ""}}},
      {"leading digits", R"({" 42abc":["NPC_L"]})", true, {{42, "NPC_L", ""}}},
      {"beyond 32 bits", R"({"4294967296":["NPC_BIG"]})", true, {{4294967295u, "NPC_BIG", ""}}},
      {"root array", R"([["NPC_A"]])", false, {}},
      {"not JSON", R"({"1":["NPC_A"])", false, {}},
  };
  for (const Case& c : cases) {
    NpcNameTable table;
    table.entry(99).codeName = "NPC_BEFORE";  // every parse starts empty
    EXPECT_EQ(table.parse(c.json), c.result) << c.name;
    EXPECT_EQ(table.size(), c.entries.size()) << c.name;
    for (const Entry& e : c.entries) {
      const NpcNameEntry* found = table.find(e.id);
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->id, e.id) << c.name;
      EXPECT_EQ(found->codeName, e.code) << c.name;
      EXPECT_EQ(found->displayName, e.name) << c.name;
    }
  }
}

TEST(NpcNameTable, LoadFindAndEntry) {
  test::TempDir dir;
  NpcNameTable table;
  const std::string text =
      R"({"7":["NPC_SHARED","Later id"],"3":["NPC_SHARED","Lower id"],"9":["NPC_OTHER"]})";
  const std::string path = dir.file("npcs.json", test::Bytes(text.begin(), text.end()));
  ASSERT_TRUE(table.load(path));
  EXPECT_EQ(table.size(), 3u);
  ASSERT_NE(table.findByCode("NPC_SHARED"), nullptr);
  EXPECT_EQ(table.findByCode("NPC_SHARED")->id, 3u);
  EXPECT_EQ(table.findByCode("npc_shared"), nullptr);
  EXPECT_EQ(table.find(8), nullptr);
  EXPECT_EQ(table.entry(8).codeName, "");  // inserted empty
  EXPECT_EQ(table.size(), 4u);
  EXPECT_FALSE(table.load((dir.path / "missing.json").string()));
  EXPECT_EQ(table.size(), 4u);  // left as it was
}

TEST(NpcTalkTarget, OpeningsCountersAndReset) {
  struct Case {
    int32_t fortress, tax;
    int32_t storedFortress, storedTax;
  } cases[] = {{0, 30, 0, 0}, {-4, 30, 0, 0}, {3, 30, 3, 30}, {3, -1, 3, 0}, {3, 0, 3, 0}};
  for (const Case& c : cases) {
    NpcTalkTarget talk;
    talk.open(11, 2001, false, c.fortress, c.tax);
    EXPECT_EQ(talk.fortressId, c.storedFortress) << c.fortress << "/" << c.tax;
    EXPECT_EQ(talk.taxRatio, c.storedTax) << c.fortress << "/" << c.tax;
  }

  NpcTalkTarget talk;
  bumpIfDirty(talk);  // closed: nothing
  EXPECT_EQ(talk.changeCounter, 0);
  talk.reset();  // a closed record still counts the change
  EXPECT_EQ(talk.changeCounter, 1);

  talk.open(11, 2001, true, 5, 20);
  talk.open(12, 2002, false, 5, 20);  // a new conversation replaces the old one
  EXPECT_TRUE(talk.isOpen);
  EXPECT_EQ(talk.changeCounter, 3);
  EXPECT_EQ(talk.openCounter, 2);
  EXPECT_EQ(talk.entityId, 12);
  EXPECT_EQ(talk.npcRefId, 2002u);
  EXPECT_FALSE(talk.rolesCleared);

  talk.rolesCleared = true;
  talk.reset();
  EXPECT_FALSE(talk.isOpen);
  EXPECT_EQ(talk.entityId, 0);
  EXPECT_EQ(talk.npcRefId, 0u);
  EXPECT_EQ(talk.changeCounter, 4);
  EXPECT_EQ(talk.openCounter, 2);
  EXPECT_TRUE(talk.rolesCleared);
  EXPECT_EQ(talk.fortressId, 5);
  EXPECT_EQ(talk.taxRatio, 20);

  talk.open(13, 1, false, 0, 0);
  bumpIfDirty(talk);
  EXPECT_FALSE(talk.isOpen);
  EXPECT_EQ(talk.changeCounter, 6);
  EXPECT_EQ(talk.openCounter, 3);
}

TEST(NpcTalkTarget, DisplayName) {
  NpcNameTable names;
  ASSERT_TRUE(names.parse(R"({"12":["NPC_A"],"13":["NPC_B","Bertha"],"14":["NPC_C",""]})"));
  NpcTalkTarget talk;
  talk.open(1, 13, false, 0, 0);
  EXPECT_EQ(talk.displayName(), "");  // no names yet
  talk.names = &names;
  EXPECT_EQ(talk.displayName(), "Bertha");
  talk.open(1, 12, false, 0, 0);
  EXPECT_EQ(talk.displayName(), "NPC_A");
  talk.open(1, 14, false, 0, 0);
  EXPECT_EQ(talk.displayName(), "NPC_C");
  talk.open(1, 15, false, 0, 0);
  EXPECT_EQ(talk.displayName(), "");
  talk.open(1, 13, false, 0, 0);
  bumpIfDirty(talk);
  EXPECT_EQ(talk.displayName(), "");  // closed
}

TEST(NpcCodes, RepairAndTransport) {
  struct Repair {
    const char* code;
    bool repairs;
  } repairs[] = {{"NPC_WC_SMITH", true},          {"NPC_CH_ARMOR_2", true}, {"NPC_X_FORTRESS_SMITH", true},
                 {"NPC_SD_T_AREA_ARMOR_1", true}, {"NPC_KT_SMITH_B", true}, {"NPC_WC_POTION", false},
                 {"MOB_FORTRESS_SMITH", false},   {"NPC_", false},          {"NPC_XX_SMITH", false},
                 {"NPC_wc_smith", false},         {"XNPC_EU_ARMOR", false}};
  for (const Repair& r : repairs) EXPECT_EQ(isRepairNpc(r.code), r.repairs) << r.code;

  struct Route {
    const char* a;
    const char* b;
    bool route;
  } routes[] = {{"GATE_FERRY_1", "", true},          {"A_FLYSHIP", "B_FLYSHIP", false},
                {"A_FLYSHIP", "B_RM_FLYSHIP", true}, {"A_RM_FLYSHIP", "B_FLYSHIP", true},
                {"A_RM_FLYSHIP", "GATE_1", false},   {"GATE_1", "B_FERRY", false}};
  for (const Route& r : routes) EXPECT_EQ(isTransportRoute(r.a, r.b), r.route) << r.a << " " << r.b;
}

}  // namespace
}  // namespace vantrel::game
