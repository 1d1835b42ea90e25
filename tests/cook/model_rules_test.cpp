#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/cook/equipment_rules.h"
#include "assets/cook/model_paths.h"
#include "assets/cook/naming_rules.h"

namespace vantrel::cook {
namespace {

TEST(CookModelPaths, PackageNames) {
  struct Case {
    const char* path;
    int32_t set;
    const char* name;
  };
  const Case cases[] = {
      {"RES\\CHAR\\EUROPE\\MOB_X.BSR", 2, "char_europe_mob_x@2"},
      {"res/item/china/weapon/ch_sword_05.bsr", 0, "item_china_weapon_ch_sword_05"},
      {"item/x.bsr", 0, "item_x"},
      {"res/a.bsr.bsr", 0, "a.bsr"},
      {"res/a.bsr", -3, "a"},
      {"res/a.bmt", 11, "a.bmt@11"},
  };
  for (const Case& c : cases) EXPECT_EQ(packageNameFor(c.path, c.set), c.name) << c.path;
}

TEST(CookModelPaths, EquipmentDegrees) {
  struct Case {
    const char* path;
    int32_t degree;
  };
  const Case cases[] = {
      {"res/item/europe/man_item/eu_m_heavy_05_ha.bsr", 5},
      {"res/item/x/eu_m_heavy_07_la_fullset.bsr", 7},
      {"res/item/x/eu_w_set_12_set_b.bsr", 12},
      {"res/item/x/eu_w_set_12_set_d.bsr", -1},
      {"ch_sword_5.bsr", -1},
      {"res/item/china/weapon/ch_bow_09_l.bsr", 9},
      {"RES/ITEM/CH_BOW_10_R.BSR", 10},
      {"_ha", -1},
      {"x_ha", -1},
      {"a_b_07_ha_ha.bsr", -1},  // only one part suffix is removed
      {"no_dot_03", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(equipmentDegreeOf(c.path), c.degree) << c.path;
}

TEST(CookModelPaths, LowerDegreePaths) {
  using Paths = std::vector<std::string>;
  EXPECT_EQ(lowerDegreeModelPaths("res/item/china/weapon/ch_sword_04.bsr"),
            (Paths{"res/item/china/weapon/ch_sword_03.bsr", "res/item/china/weapon/ch_sword_02.bsr",
                   "res/item/china/weapon/ch_sword_01.bsr"}));
  EXPECT_EQ(lowerDegreeModelPaths("res/item/europe/man_item/eu_m_heavy_03_ha.bsr"),
            (Paths{"res/item/europe/man_item/eu_m_heavy_02_ha.bsr",
                   "res/item/europe/man_item/eu_m_heavy_01_ha.bsr"}));
  EXPECT_EQ(lowerDegreeModelPaths("RES\\ITEM\\CHINA\\WEAPON\\CH_SWORD_02.BSR"),
            (Paths{"res/item/china/weapon/ch_sword_01.bsr"}));
  // The greedy first group: the degree is the last number before the ending.
  EXPECT_EQ(
      lowerDegreeModelPaths("res/item/china/shield/ch_12_shield_03_r.bsr"),
      (Paths{"res/item/china/shield/ch_12_shield_02_r.bsr", "res/item/china/shield/ch_12_shield_01_r.bsr"}));
  const char* none[] = {
      "res/item/china/weapon/ch_sword_01.bsr",  "res/item/china/weapon/ch_sword_00.bsr",
      "res/char/china/ch_sword_04.bsr",         "res/item/korea/weapon/ch_sword_04.bsr",
      "res/item/china/weapon/ch_sword_4.bsr",   "res/item/china/weapon/ch_sword_04_xx.bsr",
      "res/item/china/weapon/ch_sword_04.bsrx", "res/item/china/weapon/ch\nsword_04.bsr",
      "res/item/china/weapon/04.bsr",
  };
  for (const char* path : none) EXPECT_TRUE(lowerDegreeModelPaths(path).empty()) << path;
}

TEST(CookModelPaths, LongPathNeedsNoDeepStack) {
  std::string path = "res/item/europe/weapon/" + std::string(1 << 20, 'x') + "_09.bsr";
  EXPECT_EQ(lowerDegreeModelPaths(path).size(), 8u);
}

TEST(CookNamingRules, ModelKindsAndJobMonsters) {
  EXPECT_EQ(modelKindOf("CHAR_"), 0);
  EXPECT_EQ(modelKindOf("NPC_X"), 2);
  EXPECT_EQ(modelKindOf("NPC"), 1);
  EXPECT_EQ(modelKindOf("npc_x"), 1);
  EXPECT_EQ(modelKindOf("MOB_X"), 1);

  struct Case {
    const char* code;
    bool job, hunter, european;
  };
  const Case cases[] = {
      {"MOB_EU_HUNTER_NPC_A", true, true, true},
      {"MOB_EU_THIEF_NPC_A", true, false, true},
      {"MOB_HUNTER_NPC_A", true, true, false},
      {"MOB_THIEF_NPC_A", true, false, false},
      {"MOB_EU_WOLF", false, false, true},
      {"MOB_EU_", false, false, true},
      {"MOB_EU", false, false, false},
      {"MOB_WOLF", false, false, false},
      {"MOB_EU_MOB_HUNTER_NPC_", false, false, true},
  };
  for (const Case& c : cases) {
    bool hunter = !c.hunter, european = !c.european;  // both must be written
    EXPECT_EQ(jobMonsterClass(c.code, hunter, european), c.job) << c.code;
    EXPECT_EQ(hunter, c.hunter) << c.code;
    EXPECT_EQ(european, c.european) << c.code;
  }
}

TEST(CookNamingRules, RegionsInTowns) {
  EXPECT_TRUE(regionInTown("jangan", 23971));              // x 163, y 93
  EXPECT_FALSE(regionInTown("jangan", (93u << 8) | 175));  // x 175
  EXPECT_TRUE(regionInTown("jangan", (101u << 8) | 174));  // far corner, inclusive
  EXPECT_TRUE(regionInTown("donwhang", (100u << 8) | 150));
  EXPECT_TRUE(regionInTown("hotan", (96u << 8) | 139));
  EXPECT_TRUE(regionInTown("samarkand", (104u << 8) | 111));
  EXPECT_FALSE(regionInTown("Jangan", 23971));
  EXPECT_FALSE(regionInTown("", 23971));
  for (const char* town : {"jangan", "donwhang", "hotan", "samarkand"}) {
    // y 256 + 93: the low byte alone would fall inside.
    EXPECT_FALSE(regionInTown(town, 65536u + 23971u)) << town;
    EXPECT_FALSE(regionInTown(town, 0xFFFFFFFFu)) << town;
  }
}

// Every code the dressing rules can build for one region and body, for the
// tests that want "every code known".
KnownItemCodes allJobMonsterCodes(std::string_view region, bool woman) {
  KnownItemCodes known;
  const char* kinds[] = {"SWORD",     "BLADE",  "SPEAR",    "TBLADE", "BOW",  "TSWORD", "AXE",
                         "DARKSTAFF", "TSTAFF", "CROSSBOW", "DAGGER", "HARP", "STAFF"};
  for (int d = 1; d <= 14; ++d) {
    char degree[16];
    std::snprintf(degree, sizeof degree, "%02d", d);
    for (const char* kind : kinds) known.insert(weaponItemCode(region, kind, degree));
    known.insert(shieldItemCode(region, degree));
    for (const char* cls : {"CLOTHES", "HEAVY", "LIGHT"})
      for (const char* part : {"HA", "CA", "SA", "BA", "LA", "AA", "FA"})
        known.insert(armourItemCode(region, woman, cls, degree, part, d));
  }
  for (const char* job : {"HUNTER", "THIEF"})
    for (const char* level : {"02", "03"})
      known.insert("ITEM_" + std::string(region) + (woman ? "_F" : "_M") + "_TRADE_" + job + "_" + level);
  return known;
}

TEST(CookEquipmentRules, DressesAHunterFully) {
  EXPECT_EQ(dressJobMonster(1001, 45, "CHAR_CH_MAN_WARRIOR", true, false, 3, allJobMonsterCodes("CH", false)),
            "6:ITEM_CH_BLADE_06_A,7:ITEM_CH_SHIELD_06_A,0:ITEM_CH_M_HEAVY_06_HA_A,1:ITEM_CH_M_HEAVY_06_SA_A,"
            "2:ITEM_CH_M_HEAVY_06_BA_A,3:ITEM_CH_M_HEAVY_06_LA_A,4:ITEM_CH_M_HEAVY_06_AA_A,"
            "5:ITEM_CH_M_HEAVY_06_FA_A,8:ITEM_CH_M_TRADE_HUNTER_03");
}

TEST(CookEquipmentRules, DressingVariations) {
  struct Case {
    const char* name;
    int32_t id;
    uint32_t level;
    const char* body;
    bool hunter, european;
    int32_t type;
    const char* expected;
  };
  const Case cases[] = {
      {"level 0 is degree 1, thief, even id", 2, 0, "CHAR_CH_MAN_X", false, false, 13,
       "6:ITEM_CH_DAGGER_01_A,8:ITEM_CH_M_TRADE_THIEF_02"},
      {"level 7 still degree 1", 3, 7, "CHAR_CH_MAN_X", false, false, 13,
       "6:ITEM_CH_DAGGER_01_A,8:ITEM_CH_M_TRADE_THIEF_03"},
      {"level 8 is degree 2", 3, 8, "CHAR_CH_MAN_X", false, false, 13,
       "6:ITEM_CH_DAGGER_02_A,8:ITEM_CH_M_TRADE_THIEF_03"},
      {"level 164 and over is 14", 3, 4000000000u, "CHAR_CH_MAN_X", false, true, 6,
       "6:ITEM_EU_BOW_14_A,8:ITEM_EU_M_TRADE_THIEF_03"},
      {"type 0 as type 2", 3, 1, "X", false, false, 0,
       "6:ITEM_CH_SWORD_01_A,7:ITEM_CH_SHIELD_01_A,8:ITEM_CH_M_TRADE_THIEF_03"},
      {"type 16 as type 2", 3, 1, "X", false, false, 16,
       "6:ITEM_CH_SWORD_01_A,7:ITEM_CH_SHIELD_01_A,8:ITEM_CH_M_TRADE_THIEF_03"},
      {"negative type as type 2", 3, 1, "X", false, false, -5,
       "6:ITEM_CH_SWORD_01_A,7:ITEM_CH_SHIELD_01_A,8:ITEM_CH_M_TRADE_THIEF_03"},
      {"woman hunter, even id, clothes", 4, 1, "CHAR_EU_WOMAN_X", true, true, 2,
       "6:ITEM_EU_SWORD_01_A,7:ITEM_EU_SHIELD_01_A,0:ITEM_EU_W_CLOTHES_01_CA_A,1:ITEM_EU_W_CLOTHES_01_SA_A,"
       "2:ITEM_EU_W_CLOTHES_01_BA_A,3:ITEM_EU_W_CLOTHES_01_LA_A,4:ITEM_EU_W_CLOTHES_01_AA_A,"
       "5:ITEM_EU_W_CLOTHES_01_FA_A,8:ITEM_EU_F_TRADE_HUNTER_02"},
      {"type 7 is a heavy sword", 5, 1, "X", true, false, 7,
       "6:ITEM_CH_SWORD_01_A,7:ITEM_CH_SHIELD_01_A,0:ITEM_CH_M_HEAVY_01_HA_A,1:ITEM_CH_M_HEAVY_01_SA_A,"
       "2:ITEM_CH_M_HEAVY_01_BA_A,3:ITEM_CH_M_HEAVY_01_LA_A,4:ITEM_CH_M_HEAVY_01_AA_A,"
       "5:ITEM_CH_M_HEAVY_01_FA_A,8:ITEM_CH_M_TRADE_HUNTER_03"},
  };
  for (const Case& c : cases) {
    const bool woman = std::string_view(c.body).find("_WOMAN_") != std::string_view::npos;
    EXPECT_EQ(dressJobMonster(c.id, c.level, c.body, c.hunter, c.european, c.type,
                              allJobMonsterCodes(c.european ? "EU" : "CH", woman)),
              c.expected)
        << c.name;
  }
}

TEST(CookEquipmentRules, DegreesSearchDownwardWithTheirQuality) {
  // Level 141 starts at 13: rare codes at 13 and 12, plain ones below.
  KnownItemCodes known = {"ITEM_CH_M_LIGHT_12_SA_A_RARE", "ITEM_CH_M_LIGHT_11_BA_A",
                          "ITEM_CH_M_LIGHT_13_HA_A", "ITEM_CH_M_LIGHT_12_HA_A", "ITEM_CH_DAGGER_03_A"};
  EXPECT_EQ(dressJobMonster(7, 141, "CHAR_CH_MAN_X", true, false, 13, known),
            "6:ITEM_CH_DAGGER_03_A,1:ITEM_CH_M_LIGHT_12_SA_A_RARE,2:ITEM_CH_M_LIGHT_11_BA_A");
  EXPECT_EQ(dressJobMonster(7, 141, "CHAR_CH_MAN_X", true, false, 13, {}), "");
  EXPECT_EQ(bestItemCode(0, [](std::string_view d, int) { return std::string(d); }, {"00", "01"}), "");
}

TEST(CookEquipmentRules, HeldTypesAndShine) {
  EXPECT_TRUE(isHeldItemType(3, 1, 6, 200));
  EXPECT_TRUE(isHeldItemType(3, 1, 4, 1));
  EXPECT_TRUE(isHeldItemType(3, 1, 4, 2));
  EXPECT_FALSE(isHeldItemType(3, 1, 4, 3));
  EXPECT_TRUE(isHeldItemType(3, 3, 4, 0));
  EXPECT_FALSE(isHeldItemType(3, 3, 6, 0));
  EXPECT_FALSE(isHeldItemType(2, 1, 6, 0));

  struct Case {
    const char* code;
    std::map<std::string, uint32_t, std::less<>> table;
    uint32_t value;
  };
  const Case cases[] = {
      {"X_SET_B_RARE", {{"X_SET_B_RARE", 1}, {"X_SET_B", 2}, {"X_B", 3}}, 1},
      {"X_SET_B_RARE", {{"X_SET_B", 2}, {"X_B", 3}}, 2},
      {"X_SET_B_RARE", {{"X_B", 3}, {"X_A", 4}}, 3},
      {"X_SET_A_RARE", {{"X_B", 3}, {"X_A", 4}}, 4},
      {"_SET_A_RARE", {{"_A", 4}}, 0},  // only when longer than the ending
      {"X_RARE_HONOR", {{"X_RARE", 5}, {"X", 6}}, 5},
      {"X_RARE_HONOR", {{"X", 6}}, 6},
      {"X_HONOR_RARE", {{"X", 6}}, 0},
      {"x_rare", {{"x", 6}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(itemShineValue(c.table, c.code), c.value) << c.code;
  EXPECT_EQ(stripSuffix("_RARE", "_RARE"), "");
  EXPECT_EQ(stripSuffix("RARE", "_RARE"), "RARE");
}

}  // namespace
}  // namespace vantrel::cook
