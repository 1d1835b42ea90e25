// The catalog, names and icon pack writers, read back through the pack
// readers, and the catalog overlay that binds a cooked set of the three.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/data/catalog.h"
#include "game/data/catalog_overlay.h"
#include "game/data/catalog_writer.h"
#include "game/data/packs.h"
#include "game_packs.h"

namespace vantrel::game {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t word(const Bytes& b, size_t index) {
  return packU32(b.data() + 4 * index);
}

// A catalog view over exact-size bytes, so any read past the pack is caught.
struct Bound {
  Bytes bytes;
  GameCatalog catalog;
  explicit Bound(Bytes b) : bytes(std::move(b)) {
    EXPECT_TRUE(catalog.take(nullptr, bytes.data(), bytes.size()));
  }
};

CatalogItemRow item(uint32_t id, std::string code, int32_t nameIndex = -1, int32_t iconIndex = -1) {
  CatalogItemRow row;
  row.id = id;
  row.codeName = std::move(code);
  row.nameIndex = nameIndex;
  row.iconIndex = iconIndex;
  return row;
}

TEST(CatalogWriter, EmptySourceIsAHeaderAndOneNul) {
  const Bytes pack = encodeCatalogPack({});
  ASSERT_EQ(pack.size(), 81u);
  EXPECT_EQ(std::memcmp(pack.data(), "VGC1", 4), 0);
  EXPECT_EQ(word(pack, 1), 1u);
  for (size_t w = 2; w <= 9; ++w) EXPECT_EQ(word(pack, w), 0u) << "count word " << w;
  for (size_t w = 10; w <= 16; ++w) EXPECT_EQ(word(pack, w), 80u) << "offset word " << w;
  EXPECT_EQ(word(pack, 17), 1u);
  EXPECT_EQ(word(pack, 18), 0u);
  EXPECT_EQ(word(pack, 19), 0u);
  EXPECT_EQ(pack[80], 0);
  EXPECT_TRUE(GameCatalog::validate(pack.data(), pack.size()));
}

TEST(CatalogWriter, ItemsSortUnsignedAndReadBack) {
  CatalogSource source;
  CatalogItemRow sword = item(0x80000001u, "ITEM_SWORD", 4, 9);
  sword.typeIds = {3, 1, 6, 1};
  sword.attr0 = 11;
  sword.attr1 = 12;
  sword.attr2 = 13;
  sword.flags = 1;
  sword.maxStack = 65535;
  sword.attr3 = 42;
  sword.value0 = 0xFFFFFFFEu;
  sword.value1 = 1234;
  sword.stats.emplace();
  for (size_t i = 0; i < 47; ++i) (*sword.stats)[i] = float(i) + 0.5f;
  source.items = {sword, item(0xFFFFFFFFu, "ITEM_TWIN"), item(5, ""), item(7, "ITEM_TWIN", -1, -1)};

  Bound b(encodeCatalogPack(source));
  const Bytes& pack = b.bytes;
  EXPECT_EQ(word(pack, 2), 4u);
  EXPECT_EQ(word(pack, 3), 1u);  // one stats record
  EXPECT_EQ(word(pack, 8), 5u);  // name index 4 + 1
  EXPECT_EQ(word(pack, 9), 10u);
  EXPECT_EQ(word(pack, 11), 80u + 4 * 36);
  EXPECT_EQ(word(pack, 12), 80u + 4 * 36 + 192);

  // Table order by unsigned id: 5, 7, 0x80000001, 0xFFFFFFFF.
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < 4; ++i) order.push_back(b.catalog.itemByIndex(i)->id);
  EXPECT_EQ(order, (std::vector<uint32_t>{5, 7, 0x80000001u, 0xFFFFFFFFu}));

  const auto info = b.catalog.itemById(0x80000001u);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->codeName, "ITEM_SWORD");
  EXPECT_EQ(info->nameIndex, 4u);
  EXPECT_EQ(info->iconIndex, 9u);
  EXPECT_EQ(info->typeIds, (std::array<uint8_t, 4>{3, 1, 6, 1}));
  EXPECT_EQ(info->traits, (std::array<uint8_t, 4>{11, 12, 13, 1}));
  EXPECT_EQ(info->maxStack, 65535);
  EXPECT_EQ(info->level, 42);
  EXPECT_EQ(uint32_t(info->param), 0xFFFFFFFEu);
  EXPECT_EQ(info->price, 1234u);
  const auto stats = b.catalog.entry192ById(0x80000001u);
  ASSERT_TRUE(stats);
  float last = 0;
  std::memcpy(&last, &stats->values[46], 4);
  EXPECT_EQ(last, 46.5f);
  EXPECT_FALSE(b.catalog.entry192ById(5));

  // An empty code name is pool offset 0; equal names get a copy each.
  const uint8_t* rows = pack.data() + 80;
  EXPECT_EQ(packU32(rows + 12), 0u);
  EXPECT_EQ(b.catalog.itemById(5)->codeName, "");
  EXPECT_NE(packU32(rows + 36 + 12), packU32(rows + 3 * 36 + 12));
  EXPECT_EQ(b.catalog.itemById(0xFFFFFFFFu)->codeName, "ITEM_TWIN");
  EXPECT_EQ(b.catalog.itemByCodeName("ITEM_TWIN")->id, 7u);  // the earlier record of the two
  EXPECT_EQ(word(pack, 17), 1u + 11 + 10 + 10);              // NUL, then three names with their NULs
}

TEST(CatalogWriter, CountsFollowEveryIndexThatIsNotMinusOne) {
  struct Case {
    const char* name;
    CatalogSource source;
    uint32_t names, icons;
  };
  CatalogSource entryOnly;
  CatalogEntryRow entry;
  entry.id = 1;
  entry.nameIndex = 6;
  entry.iconIndex = 2;
  entryOnly.entries = {entry};
  CatalogSource memberOnly;
  memberOnly.groups = {{1, {{-1, 12, {}}, {3, -1, {}}}}};
  CatalogSource minusOnes;
  minusOnes.items = {item(1, "A", -1, -1)};
  minusOnes.entries = {CatalogEntryRow{}};
  minusOnes.groups = {{1, {{-1, -1, {}}}}};
  CatalogSource otherNegatives;
  otherNegatives.items = {item(1, "A", -5, -2)};
  const Case cases[] = {{"entry", entryOnly, 7, 3},
                        {"member indices raise names only", memberOnly, 13, 0},
                        {"-1 everywhere", minusOnes, 0, 0},
                        {"other negatives", otherNegatives, 0, 0}};
  for (const Case& c : cases) {
    const Bytes pack = encodeCatalogPack(c.source);
    EXPECT_EQ(word(pack, 8), c.names) << c.name;
    EXPECT_EQ(word(pack, 9), c.icons) << c.name;
  }
}

// A shop of two groups: members and elements follow each other in their
// tables, and the readers take a group as a shop, a member as a tab and an
// element as a shop entry.
CatalogSource shopSource() {
  CatalogSource source;
  CatalogEntryRow skill;
  skill.id = 100;
  skill.nameIndex = 1;
  skill.iconIndex = 0;
  skill.codeName = "SKILL_FIRE";
  skill.value0 = 77;
  skill.value1 = 0xFFFF;
  skill.attr0 = 3;
  skill.attr1 = 1;
  skill.value2 = 5;
  skill.value3 = 6;
  source.entries = {skill};
  CatalogElementRow sword{10, "PACKAGE_SWORD", 1000, 2, 4};
  CatalogElementRow potion{20, "PACKAGE_POTION", 5, 50, 0};
  CatalogElementRow silk{30, "", 9, 1, 0};
  source.groups = {{9, {{7, 8, {silk}}}}, {4, {{1, 2, {sword, potion}}, {3, -1, {}}}}};
  return source;
}

TEST(CatalogWriter, GroupsMembersAndElementsReadAsShops) {
  Bound b(encodeCatalogPack(shopSource()));
  const Bytes& pack = b.bytes;
  EXPECT_EQ(word(pack, 5), 2u);  // groups
  EXPECT_EQ(word(pack, 6), 3u);  // members
  EXPECT_EQ(word(pack, 7), 3u);  // elements
  EXPECT_EQ(word(pack, 8), 9u);

  const auto skill = b.catalog.entry28ById(100);
  ASSERT_TRUE(skill);
  EXPECT_EQ(skill->group, "SKILL_FIRE");
  EXPECT_EQ(skill->nameIndex, 1u);
  EXPECT_EQ(skill->value32, 77);
  EXPECT_EQ(skill->value16, -1);
  EXPECT_EQ(skill->level, 3);
  EXPECT_TRUE(skill->active);
  EXPECT_EQ(skill->extraA, 5);
  EXPECT_EQ(skill->extraB, 6);

  // Group 4 sorts first: its members come first in the member table.
  const std::vector<ShopTab> tabs = b.catalog.shopTabs(4);
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].nameIndex, 1u);
  EXPECT_EQ(tabs[0].groupNameIndex, 2u);
  EXPECT_EQ(tabs[0].firstEntry, 0u);
  EXPECT_EQ(tabs[0].entryCount, 2u);
  EXPECT_EQ(tabs[1].groupNameIndex, 0xFFFFFFFFu);
  EXPECT_EQ(tabs[1].entryCount, 0u);
  const std::vector<ShopTab> other = b.catalog.shopTabs(9);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].firstEntry, 2u);

  const ShopCatalogEntry first = b.catalog.shopEntry(0);
  EXPECT_EQ(first.itemId, 10u);
  EXPECT_EQ(first.packageCode, "PACKAGE_SWORD");
  EXPECT_EQ(first.price, 1000u);
  EXPECT_EQ(first.quantity, 2);
  EXPECT_EQ(first.optLevel, 4);
  EXPECT_EQ(first.gender, 0);  // the writer's side byte
  EXPECT_EQ(b.catalog.shopEntry(2).packageCode, "");
  EXPECT_EQ(b.catalog.shopEntry(3).gender, 3);  // beyond the table
  // The group record's trailing 16 bits are 0.
  EXPECT_EQ(packU16(pack.data() + word(pack, 13) + 10), 0);
}

TEST(CatalogWriter, RangesPastTheirTablesAreCutAtLookup) {
  Bytes pack = encodeCatalogPack(shopSource());
  const uint32_t groups = word(pack, 13);
  const uint32_t members = word(pack, 14);
  // Group 4: first member 1, 60000 members (two remain in the table).
  test::setU32(pack, groups + 4, 1);
  pack[groups + 8] = 0x60;
  pack[groups + 9] = 0xEA;
  // Its first member now (member 1): elements from 2 on, 0xFFFFFFFF of them.
  test::setU32(pack, members + 16 + 8, 2);
  test::setU32(pack, members + 16 + 12, 0xFFFFFFFFu);
  Bound b(std::move(pack));
  const std::vector<ShopTab> tabs = b.catalog.shopTabs(4);
  ASSERT_EQ(tabs.size(), 2u);  // stops at the end of the member table
  EXPECT_EQ(tabs[0].firstEntry, 2u);
  EXPECT_EQ(tabs[0].entryCount, 0xFFFFFFFFu);
  // The gender walk stops at the end of the element table and keeps the tab;
  // the second tab holds one women's entry.
  EXPECT_EQ(b.catalog.shopTabsFor(4, 'w').size(), 2u);
  EXPECT_EQ(b.catalog.shopTabsFor(4, 'm').size(), 1u);
  EXPECT_EQ(b.catalog.shopEntry(tabs[0].firstEntry + 5).itemId, 0u);
}

TEST(CatalogWriter, NamesPack) {
  EXPECT_EQ(encodeNamePack({}), (Bytes{'V', 'N', 'M', '1', 0, 0, 0, 0, 0, 0, 0, 0}));
  const Bytes pack = encodeNamePack({"ab", "", "c"});
  EXPECT_EQ(pack, (Bytes{'V', 'N', 'M', '1', 3, 0, 0, 0, 0, 0, 0,   0,   2,  0,
                         0,   0,   2,   0,   0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
  NameTable names;
  ASSERT_TRUE(names.take(nullptr, pack.data(), pack.size()));
  EXPECT_EQ(names.count(), 3u);
  EXPECT_EQ(names.text(0), "ab");
  EXPECT_EQ(names.text(1), "");
  EXPECT_EQ(names.text(2), "c");
  EXPECT_EQ(names.text(3), "");
}

TEST(CatalogWriter, IconPackCutsAndPadsEachIcon) {
  const Bytes pack = encodeIconPack({Bytes(1000, 7), Bytes(1500, 9), {}});
  ASSERT_EQ(pack.size(), 16u + 3 * 1296);
  EXPECT_EQ(word(pack, 1), 3u);
  EXPECT_EQ(word(pack, 2), 36u);
  EXPECT_EQ(word(pack, 3), 1u);
  IconAtlas atlas;
  ASSERT_TRUE(atlas.take(nullptr, pack.data(), pack.size()));
  const uint8_t* padded = atlas.iconBlocks(0);
  EXPECT_EQ(padded[999], 7);
  EXPECT_EQ(Bytes(padded + 1000, padded + 1296), Bytes(296, 0));
  const uint8_t* cut = atlas.iconBlocks(1);
  EXPECT_EQ(Bytes(cut, cut + 1296), Bytes(1296, 9));
  EXPECT_EQ(atlas.iconBlocks(2)[0], 0);
  EXPECT_EQ(atlas.iconBlocks(3), nullptr);
}

TEST(CatalogWriter, IconEdgesTheReadersAccept) {
  struct Case {
    uint32_t edge;
    bool accepted;
  } cases[] = {{6, false}, {10, false}, {262, false}, {264, false},
               {4, false}, {8, true},   {36, true},   {260, true}};
  for (const Case& c : cases) {
    const Bytes pack = test::iconPack(2, c.edge);
    EXPECT_EQ(IconAtlas::validate(pack.data(), pack.size()), c.accepted) << c.edge;
  }
}

// The base set and a cooked overlay for items the base lacks.
struct OverlayFixture {
  Bytes baseCatalog, baseNames, baseIcons;
  GameCatalog catalog;
  NameTable names;
  IconAtlas icons;
  CatalogOverlay overlay;

  OverlayFixture() {
    CatalogSource base;
    base.items = {item(1, "ITEM_BASE_A", 0, 0), item(2, "ITEM_BASE_B", 2, 1)};
    baseCatalog = encodeCatalogPack(base);
    baseNames = encodeNamePack({"Base A", "unused", "Base B"});
    baseIcons = encodeIconPack({Bytes(1296, 0xA0), Bytes(1296, 0xB0)});
    EXPECT_TRUE(catalog.take(nullptr, baseCatalog.data(), baseCatalog.size()));
    EXPECT_TRUE(names.take(nullptr, baseNames.data(), baseNames.size()));
    EXPECT_TRUE(icons.take(nullptr, baseIcons.data(), baseIcons.size()));

    // The cook numbers the overlay's names and icons on from the base's counts.
    overlay.baseNameCount = catalog.nameCount();
    overlay.baseIconCount = catalog.iconCount();
    CatalogSource cooked;
    cooked.items = {
        item(50, "ITEM_NEW_X", int32_t(overlay.baseNameCount) + 1, int32_t(overlay.baseIconCount)),
        item(40, "ITEM_NEW_Y", int32_t(overlay.baseNameCount), -1)};
    overlay.catalogBytes = encodeCatalogPack(cooked);
    overlay.nameBytes = encodeNamePack({"New Y", "New X"});
    overlay.iconBytes = encodeIconPack({Bytes(1296, 0xC0)});
  }
};

TEST(CatalogOverlay, IndicesContinueTheBaseCounts) {
  OverlayFixture f;
  ASSERT_EQ(f.overlay.baseNameCount, 3u);
  ASSERT_EQ(f.overlay.baseIconCount, 2u);
  f.overlay.catalog.parent = &f.catalog;
  ASSERT_TRUE(f.overlay.parse());
  f.names.extension = &f.overlay.names;
  f.names.extensionBase = f.overlay.baseNameCount;
  f.icons.next = &f.overlay.icons;
  f.icons.nextBase = f.overlay.baseIconCount;

  const auto x = f.overlay.catalog.itemByCodeName("ITEM_NEW_X");
  ASSERT_TRUE(x);
  EXPECT_EQ(f.names.text(x->nameIndex), "New X");
  EXPECT_EQ(f.icons.iconBlocks(int(x->iconIndex))[0], 0xC0);
  EXPECT_EQ(f.names.text(f.overlay.catalog.itemById(40)->nameIndex), "New Y");
  EXPECT_EQ(f.names.text(2), "Base B");
  EXPECT_EQ(f.icons.iconBlocks(1)[0], 0xB0);
  // The link set before parsing survives it.
  EXPECT_EQ(f.overlay.catalog.itemById(2)->codeName, "ITEM_BASE_B");
}

TEST(CatalogOverlay, ParseRules) {
  OverlayFixture f;
  f.overlay.nameBytes.clear();
  f.overlay.iconBytes.clear();
  EXPECT_TRUE(f.overlay.parse());  // names and icons are optional
  EXPECT_EQ(f.overlay.names.count(), 0u);
  EXPECT_EQ(f.overlay.catalog.itemCount(), 2u);

  struct Case {
    const char* name;
    void (*spoil)(CatalogOverlay&);
  } cases[] = {
      {"no catalog", [](CatalogOverlay& o) { o.catalogBytes.clear(); }},
      {"catalog version 2", [](CatalogOverlay& o) { o.catalogBytes[4] = 2; }},
      {"names magic", [](CatalogOverlay& o) { o.nameBytes[3] = '2'; }},
      {"names offsets cut", [](CatalogOverlay& o) { o.nameBytes.resize(12); }},
      {"icon edge 6", [](CatalogOverlay& o) { o.iconBytes[8] = 6; }},
      {"icon bytes cut", [](CatalogOverlay& o) { o.iconBytes.pop_back(); }},
  };
  for (const Case& c : cases) {
    OverlayFixture g;
    ASSERT_TRUE(g.overlay.parse()) << c.name;
    c.spoil(g.overlay);
    EXPECT_FALSE(g.overlay.parse()) << c.name;
    // Nothing stays bound to a buffer that failed or changed.
    EXPECT_FALSE(g.overlay.catalog.hasData()) << c.name;
    EXPECT_EQ(g.overlay.names.count(), 0u) << c.name;
    EXPECT_EQ(g.overlay.icons.count(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::game
