// The fixed item rules (stack minimums, the gender-change scroll, travel
// regions, attack formulas) and the package blues and currency tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/data/item_rules.h"
#include "game/data/package_tables.h"
#include "game/items/item_stack.h"
#include "game/settings/number_text.h"
#include "game_packs.h"

namespace vantrel::game {
namespace {

using Type = std::array<uint8_t, 4>;

TEST(ItemRules, EffectiveMaxStack) {
  struct Case {
    const char* code;
    Type type;
    int stack;
    int expected;
  } cases[] = {
      {"ITEM_ETC_HP_RENT_POTION", {3, 3, 1, 1}, 1, 1},  // rented: unchanged
      {"_RENT_", {3, 3, 4, 1}, 7, 7},
      {"ITEM_ETC_HP_POTION", {3, 3, 1, 1}, 1, 500},
      {"ITEM_ETC_HP_POTION", {3, 3, 1, 4}, 600, 600},
      {"ITEM_ETC_SPECIAL", {3, 3, 1, 9}, 20, 500},
      {"ITEM_ETC_X", {3, 3, 1, 0}, 1, 1},
      {"ITEM_ETC_X", {3, 3, 1, 5}, 1, 1},
      {"ITEM_ETC_CURE", {3, 3, 2, 7}, 10, 500},
      {"ITEM_ETC_CURE", {3, 3, 2, 6}, 10, 10},
      {"ITEM_ETC_ARROW", {3, 3, 4, 1}, 6000, 6000},
      {"ITEM_ETC_BOLT", {3, 3, 4, 2}, 250, 5000},
      {"ITEM_ETC_AMMO", {3, 3, 4, 3}, 250, 250},
      {"ITEM_ETC_ARCHEMY_REINFORCE_RECIPE_WEAPON_A", {3, 3, 10, 1}, 1, 50},
      {"ITEM_EVENT_ARCHEMY_REINFORCE_RECIPE_A", {3, 3, 10, 1}, 1, 50},
      {"ITEM_ETC_ARCHEMY_MAGICSTONE_STR_1", {3, 3, 10, 1}, 1, 500},
      {"ITEM_ETC_ARCHEMY_ATTRSTONE_HP_1", {3, 3, 10, 1}, 1, 500},
      {"ITEM_EVENT_ARCHEMY_MAGICSTONE_STR_1", {3, 3, 10, 1}, 1, 50},  // the later family rule
      {"ITEM_ETC_ARCHEMY_POTIONTABLET_A", {3, 3, 10, 1}, 1, 50},
      {"ITEM_EVENT_ARCHEMY_UPPER_REINFORCE_RECIPE_A", {3, 3, 10, 1}, 80, 80},
      {"ITEM_ETC_ARCHEMY_X_MAGICTABLET_A", {3, 3, 10, 1}, 1, 1},  // the word must follow directly
      {"ITEM_ETC_ARCHEMY_", {3, 3, 10, 1}, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(effectiveMaxStack(c.code, c.stack, c.type.data()), c.expected) << c.code;
}

TEST(ItemRules, TradeHunterOptionsAndFormulas) {
  const std::vector<MagicOption> options = tradeHunterMagicOptions("ITEM_EU_F_TRADE_HUNTER_02");
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].name, "MATTR_STR");
  EXPECT_EQ(options[0].opcode, "str");
  EXPECT_EQ(options[1].name, "MATTR_INT");
  EXPECT_EQ(options[1].value, 5.0);
  EXPECT_TRUE(tradeHunterMagicOptions("ITEM_CH_M_TRADE_HUNTER_03").empty());
  EXPECT_TRUE(tradeHunterMagicOptions("ITEM_CH_M_TRADE_HUNTER_04X").empty());

  EXPECT_DOUBLE_EQ(physicalAttackBound(100, 50, 10, false), 100 + 40.6 * 50 / 100);
  EXPECT_DOUBLE_EQ(physicalAttackBound(100, 50, 10, true), 100 + 44.2 * 50 / 100);
  EXPECT_DOUBLE_EQ(magicalAttackBound(0, 200, 0, true), 109.6);
  EXPECT_DOUBLE_EQ(magicalAttackBound(0, 200, 1, false), 100);
  EXPECT_DOUBLE_EQ(addStatPercent(10, 200, 15), 40);
}

TEST(ItemRules, TravelRegions) {
  struct Case {
    uint32_t region;
    bool excluded;
  } cases[] = {{0x18002, true}, {0x8007, true}, {0x8008, false}, {0x8001, false}, {0x68DC, true},
               {0x68DB, false}, {0x75FC, true}, {0x76FC, false}, {0x4928, true},  {0x604C, true},
               {0x604D, false}, {0, false},     {0x168DC, false}};
  for (const Case& c : cases) EXPECT_EQ(isExcludedTravelRegion(c.region), c.excluded) << std::hex << c.region;
}

TEST(ItemRules, ItemDegree) {
  struct Case {
    Type type;
    int level, degree;
  } cases[] = {{{3, 1, 1, 1}, 1, 1}, {{3, 1, 1, 1}, 3, 1},  {{3, 1, 6, 2}, 4, 2}, {{3, 1, 6, 2}, 30, 10},
               {{3, 1, 6, 2}, 0, 0}, {{3, 1, 6, 2}, -3, 0}, {{3, 3, 1, 1}, 7, 7}, {{3, 2, 1, 1}, 4, 4}};
  for (const Case& c : cases) EXPECT_EQ(itemDegree(c.type.data(), c.level), c.degree) << c.level;
}

// A catalog of armour pairs for the gender-change scroll.
struct GenderFixture {
  std::vector<uint8_t> bytes;
  GameCatalog catalog;

  static CatalogItemRow row(uint32_t id, std::string code, Type type, uint16_t level) {
    CatalogItemRow r;
    r.id = id;
    r.codeName = std::move(code);
    r.typeIds = type;
    r.attr3 = level;  // the item level
    return r;
  }

  GenderFixture() {
    CatalogSource source;
    source.items = {row(1, "ITEM_CH_M_HEAVY_04_BA", {3, 1, 1, 2}, 4),
                    row(2, "ITEM_CH_W_HEAVY_04_BA", {3, 1, 1, 2}, 4),
                    row(3, "ITEM_EU_M_LIGHT_07_HA", {3, 1, 11, 1}, 0),
                    row(4, "ITEM_EU_W_LIGHT_07_HA", {3, 1, 11, 1}, 19),
                    row(5, "ITEM_EU_F_LIGHT_07_HA", {3, 1, 11, 1}, 19),
                    row(6, "ITEM_CH_M_CLOTHES_01", {3, 1, 3, 1}, 1),
                    row(7, "ITEM_CH_W_CLOTHES_01", {3, 1, 2, 1}, 1),  // other type ids
                    row(8, "ITEM_CH_M_BLADE_02", {3, 1, 6, 1}, 4),
                    row(9, "ITEM_CH_W_BLADE_02", {3, 1, 6, 1}, 4),
                    row(10, "ITEM_CH_M_SHIRT_00", {3, 1, 9, 1}, 0),
                    row(11, "ITEM_CH_W_SHIRT_00", {3, 1, 9, 1}, 0)};
    bytes = encodeCatalogPack(source);
    EXPECT_TRUE(catalog.take(nullptr, bytes.data(), bytes.size()));
  }
  ItemInfo item(uint32_t id) const { return *catalog.itemById(id); }
};

TEST(ItemRules, GenderTwins) {
  GenderFixture f;
  struct Case {
    uint32_t item;
    const char* twin;  // empty: none
  } cases[] = {
      {1, "ITEM_CH_W_HEAVY_04_BA"},
      {4, "ITEM_EU_M_LIGHT_07_HA"},
      {5, ""},  // 'F' is not exchanged
      {6, ""},  // the twin's type ids differ
      {8, ""},  // weapons have no twin
  };
  for (const Case& c : cases) {
    const ItemInfo info = f.item(c.item);
    const auto twin = findGenderTwin(f.catalog, std::string(info.codeName), info.typeIds.data());
    EXPECT_EQ(twin ? std::string(twin->codeName) : std::string(), c.twin) << info.codeName;
  }
  const Type armour = {3, 1, 1, 2};
  for (const char* code :
       {"ITEM_CH_M", "ITEM_CH_M_", "ITEM_CHM_HEAVY", "ITEM_EU_X_HEAVY", "ITEM_JP_M_HEAVY_04"}) {
    EXPECT_FALSE(findGenderTwin(f.catalog, code, armour.data())) << code;
  }
}

TEST(ItemRules, GenderChangeScroll) {
  const Type scroll = {3, 3, 13, 8};
  const Type other = {3, 3, 13, 7};
  EXPECT_EQ(genderSwapScrollDegree(scroll.data(), 2.9), 2);
  EXPECT_EQ(genderSwapScrollDegree(scroll.data(), 1e300), INT32_MAX);
  EXPECT_FALSE(genderSwapScrollDegree(scroll.data(), 0.9));
  EXPECT_FALSE(genderSwapScrollDegree(scroll.data(), -3));
  EXPECT_FALSE(genderSwapScrollDegree(scroll.data(), std::nan("")));
  EXPECT_FALSE(genderSwapScrollDegree(other.data(), 5));

  GenderFixture f;
  const int degree = *genderSwapScrollDegree(scroll.data(), 2.9);
  struct Case {
    uint32_t target;
    int scrollDegree;
    bool allowed;
  } cases[] = {
      {1, degree, true},                      // level 4: degree 2
      {2, degree, true}, {4, degree, false},  // level 19: degree 7
      {4, 7, true},      {3, 7, true},        // no level of its own: the twin's
      {10, 99, false},                        // degree 0 is never allowed
      {5, 99, false},                         // no twin
      {8, 99, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(genderSwapTargetError(f.catalog, c.scrollDegree, f.item(c.target)),
              c.allowed ? "" : "EQUIP_GENDER_WRONG_TARGET")
        << c.target << " at " << c.scrollDegree;
  }
}

TEST(PackageTables, BluesLines) {
  PackageBluesTable table;
  table["STALE"] = {};
  parsePackageBlues(
      "PKG_A\tSword of Dawn\t1:MATTR_STR:str:2:5.5;7:MATTR_INT:int:1:3:extra\r\n"
      "PKG_B\tFour fields\t1:MATTR_HP:hp:1;2:MATTR_MP:mp:1:0.25\n"
      "PKG_C\tOnly four\t1:MATTR_HP:hp:1\n"
      "PKG_D\tone tab only\n"
      "\n"
      "PKG_E\t\t\n"
      "PKG_A\tReplaced\t x9:A:a: 4:1e2junk\n",
      table);
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(findPackageEntry(table, "STALE"), nullptr);
  EXPECT_EQ(findPackageEntry(table, "PKG_D"), nullptr);

  const PackageBluesEntry* a = findPackageEntry(table, "PKG_A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->displayName, "Replaced");  // the later line wins
  ASSERT_EQ(a->options.size(), 1u);
  EXPECT_EQ(a->options[0].id, 0);  // numbers read like atoi and atof
  EXPECT_EQ(a->options[0].level, 4);
  EXPECT_EQ(a->options[0].value, 100);

  const PackageBluesEntry* b = findPackageEntry(table, "PKG_B");
  ASSERT_EQ(b->options.size(), 1u);
  EXPECT_EQ(b->options[0].name, "MATTR_MP");
  EXPECT_EQ(b->options[0].value, 0.25);
  const PackageBluesEntry* c = findPackageEntry(table, "PKG_C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->displayName, "Only four");  // kept without options
  EXPECT_TRUE(c->options.empty());
  EXPECT_EQ(findPackageEntry(table, "PKG_E")->displayName, "");

  PackageBluesTable first;
  parsePackageBlues("PKG\tName\t1:MATTR_STR:str:2:5.5;7:MATTR_INT:int:1:3:extra\n", first);
  const PackageBluesEntry* options = findPackageEntry(first, "PKG");
  ASSERT_EQ(options->options.size(), 2u);
  EXPECT_EQ(options->options[0].id, 1);
  EXPECT_EQ(options->options[0].opcode, "str");
  EXPECT_EQ(options->options[0].level, 2);
  EXPECT_EQ(options->options[0].value, 5.5);
  EXPECT_EQ(options->options[1].value, 3);  // fields after the fifth are ignored
}

TEST(PackageTables, CurrencyLines) {
  PackageCurrencyTable table;
  parsePackageCurrency(
      "PKG_COIN\tcoin\t0\t1\n"  // price 0: skipped
      "PKG_SWAP\tcoin\t10\t1\n"
      "PKG_SWAP\thonor\t20\t2\n"        // replaces the coin line
      "PKG_GOLD\tgold\t10\t1\n"         // another kind
      "PKG_SHORT\thonor\t10\n"          // three fields
      "\thonor\t10\t1\n"                // no code name
      "PKG_BIG\tcoin\t4294967296\tx\n"  // clamped; a count that is no number reads 0
      "PKG_NEG\thonor\t-1\t 7z\r\n",
      table);
  struct Case {
    const char* code;
    uint8_t kind;
    uint32_t price, count;
  } cases[] = {{"PKG_SWAP", 1, 20, 2}, {"PKG_BIG", 2, 4294967295u, 0}, {"PKG_NEG", 1, 4294967295u, 7}};
  EXPECT_EQ(table.size(), 3u);
  for (const Case& c : cases) {
    const PackageCurrencyEntry* e = findPackageEntry(table, c.code);
    ASSERT_NE(e, nullptr) << c.code;
    EXPECT_EQ(e->kind, c.kind) << c.code;
    EXPECT_EQ(e->price, c.price) << c.code;
    EXPECT_EQ(e->count, c.count) << c.code;
  }
}

TEST(PackageTables, UnsignedNumbersReadLikeA32BitStrtoul) {
  struct Case {
    const char* text;
    uint32_t value;
  } cases[] = {{"42", 42},
               {"  \t+42x", 42},
               {"4294967295", 4294967295u},
               {"4294967296", 4294967295u},
               {"99999999999999999999", 4294967295u},
               {"-1", 4294967295u},
               {"-5", 4294967291u},
               {"-4294967296", 4294967295u},
               {"x1", 0},
               {"", 0},
               {"- 1", 0}};
  for (const Case& c : cases) EXPECT_EQ(leadingUint32(c.text), c.value) << c.text;
}

TEST(PackageTables, ProcessTablesLoadOnceAndNeverRetry) {
  test::TempDir dir;
  const std::string blues = "PKG\tShown\t1:MATTR_STR:str:1:2\n";
  const std::string currency = "PKG\tcoin\t9\t2\n";
  dir.file("package_blues.txt", test::Bytes(blues.begin(), blues.end()));
  dir.file("package_currency.txt", test::Bytes(currency.begin(), currency.end()));
  test::TempDir empty;

  // Before a folder is known the tables are empty, and that is not remembered.
  EXPECT_TRUE(packageBlues("").empty());
  EXPECT_TRUE(packageCurrency("").empty());
  const PackageCurrencyTable& prices = packageCurrency(dir.path.string());
  ASSERT_NE(findPackageEntry(prices, "PKG"), nullptr);
  EXPECT_EQ(findPackageEntry(prices, "PKG")->price, 9u);
  EXPECT_EQ(&packageCurrency(empty.path.string()), &prices);  // loaded once: the folder is not read again
  EXPECT_EQ(packageCurrency("").size(), 1u);

  // A missing file leaves its table empty for good.
  EXPECT_TRUE(packageBlues(empty.path.string()).empty());
  EXPECT_TRUE(packageBlues(dir.path.string()).empty());
}

}  // namespace
}  // namespace vantrel::game
