// The pickup filter: defaults, the alchemy kind-name list, alchemyKindsIn and
// the bot's test of one item against the verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/settings/pickup_filter.h"

namespace vantrel::game {
namespace {

TEST(SettingsPickupFilter, KindNameListOrderAndPrefixes) {
  const auto& names = alchemyKindNames();
  ASSERT_EQ(names.size(), 65u);
  EXPECT_EQ(names.front(), "MAGICTABLET_STR");
  EXPECT_EQ(names.back(), "MAGICSTONE_APE");
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t n = i + 1;  // 1-based, as the ranges are counted
    const char* prefix = n <= 18 ? "MAGICTABLET_" : n <= 32 ? "ATTRTABLET_" : n <= 46 ? "MAGICSTONE_"
                         : n <= 60 ? "ATTRSTONE_" : "MAGICSTONE_";
    EXPECT_EQ(names[i].rfind(prefix, 0), 0u) << n << " " << names[i];
    EXPECT_EQ(std::count(names.begin(), names.end(), names[i]), 1) << names[i];
  }
  EXPECT_EQ(&alchemyKindNames(), &alchemyKindNames());
}

TEST(SettingsPickupFilter, KindsInFollowTheListOrder) {
  EXPECT_TRUE(alchemyKindsIn({}).empty());
  EXPECT_EQ(alchemyKindsIn({"ATTRSTONE_PASTR", "junk", "ATTRSTONE_PASTR", "MAGICTABLET_STR", "magictablet_int",
                            "MAGICSTONE_APE ", "MAGICSTONE_APE"}),
            (std::vector<std::string>{"MAGICTABLET_STR", "ATTRSTONE_PASTR", "MAGICSTONE_APE"}));
}

TEST(SettingsPickupFilter, DefaultsPassEverythingWithoutAVerdict) {
  const PickupFilter f;
  EXPECT_FALSE(f.enabled);
  EXPECT_TRUE(f.selfOnly && f.gold && f.equipment && f.other && f.equipAccessory && f.tabletPotion);
  EXPECT_EQ(f.minDegree, 0);
  EXPECT_EQ(f.alchemyMinDegree, 1);
  EXPECT_EQ(f.alchemyMaxDegree, 13);
  EXPECT_TRUE(f.kindsOff.empty());
  PickupFilter off = f;
  off.gold = off.equipment = off.other = false;  // ignored while the switch is off
  EXPECT_TRUE(off.passes("ITEM_ETC_GOLD_01", nullptr, 0));
  EXPECT_TRUE(off.passes("WHATEVER", nullptr, 0));
  EXPECT_EQ(off.verdict("WHATEVER", nullptr, 0), PickupFilterOff);
  EXPECT_NE(off, f);
}

TEST(SettingsPickupFilter, EnabledFilterPassesOnlyOnVerdictZero) {
  const uint8_t sword[] = {3, 1, 6, 2};
  const uint8_t stone[] = {3, 3, 11, 1};
  const uint8_t tablet[] = {3, 3, 11, 3};
  const uint8_t avatar[] = {3, 1, 13, 1};
  struct Case {
    const char* name;
    void (*edit)(PickupFilter&);
    const char* code;
    const uint8_t* typeIds;
    int degree;
    uint8_t verdict;
  };
  const Case cases[] = {
      {"all on", [](PickupFilter&) {}, "ITEM_CH_SWORD_01_A", sword, 1, PickupPass},
      {"gold off", [](PickupFilter& f) { f.gold = false; }, "ITEM_ETC_GOLD_01", nullptr, 0, PickupGoldOff},
      {"short gold code", [](PickupFilter& f) { f.gold = false; f.other = false; }, "ITEM_ETC_GOLD", nullptr, 0,
       PickupKindOff},
      {"unknown item, other off", [](PickupFilter& f) { f.other = false; }, "ITEM_X", nullptr, 0, PickupKindOff},
      {"weapons off", [](PickupFilter& f) { f.equipWeapon = false; }, "ITEM_CH_SWORD_01_A", sword, 1, PickupKindOff},
      {"moon seal off", [](PickupFilter& f) { f.sealMoon = false; }, "ITEM_CH_SWORD_01_B_RARE", sword, 1,
       PickupKindOff},
      {"equipment below degree", [](PickupFilter& f) { f.minDegree = 5; }, "ITEM_CH_SWORD_01_A", sword, 4,
       PickupDegreeOutOfRange},
      {"avatar ignores degree", [](PickupFilter& f) { f.minDegree = 5; }, "ITEM_AVATAR", avatar, 1, PickupPass},
      {"stone kind off", [](PickupFilter& f) { f.kindsOff = {"MAGICSTONE_STR"}; }, "ITEM_ETC_ARCHEMY_MAGICSTONE_STR_3",
       stone, 3, PickupKindOff},
      {"other stone kind", [](PickupFilter& f) { f.kindsOff = {"MAGICSTONE_STR"}; },
       "ITEM_ETC_ARCHEMY_MAGICSTONE_INT_3", stone, 3, PickupPass},
      {"tablet above range", [](PickupFilter& f) { f.alchemyMaxDegree = 4; }, "ITEM_ETC_ARCHEMY_MAGICTABLET_STR_5",
       tablet, 5, PickupDegreeOutOfRange},
      {"unknown degree", [](PickupFilter& f) { f.alchemyMinDegree = 4; }, "ITEM_ETC_ARCHEMY_MAGICTABLET_STR_5",
       tablet, 0, PickupPass},
      {"tablets off", [](PickupFilter& f) { f.tabletMagic = false; }, "ITEM_ETC_ARCHEMY_MAGICTABLET_STR_5", tablet, 1,
       PickupKindOff},
  };
  for (const Case& c : cases) {
    PickupFilter f;
    f.enabled = true;
    c.edit(f);
    EXPECT_EQ(f.verdict(c.code, c.typeIds, c.degree), c.verdict) << c.name;
    EXPECT_EQ(f.passes(c.code, c.typeIds, c.degree), c.verdict == PickupPass) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::game
