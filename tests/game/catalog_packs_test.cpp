// The catalog, names and icon packs read from files written by the pack builders.
#include <gtest/gtest.h>

#include "core/mapped_file.h"
#include "game/data/catalog.h"
#include "game/data/packs.h"
#include "game_packs.h"

using namespace vantrel::game;
using namespace vantrel::test;
using vantrel::MappedFile;

namespace {

CatalogPack smallCatalog() {
  CatalogPack pack;
  pack.items = {{10, "ITEM_CH_SWORD", {3, 1, 6, 1}, 1, 1000},
                {20, "ITEM_EVENT_MP_SUPERSET_4_BAG", {3, 3, 1, 2}, 50, 700},
                {30, "ITEM_MALL_AVATAR_W_DIRODU_UNIQUE", {3, 1, 13, 1}, 1, 5},
                {40, "ITEM_CH_SWORD", {3, 1, 6, 1}, 1, 2},
                {50, "ITEM_ETC_TRADE_SILK", {3, 3, 9, 1}, 10, 1000}};
  pack.detailIds = {10, 30};
  pack.skills = {{100, "SKILL_FIRE", 1, true}};
  pack.shops = {{7, 0, 3}};
  pack.tabs = {{1, 11, 0, 2}, {2, 11, 2, 2}, {3, 12, 4, 2}};
  pack.entries = {{10, "PACKAGE_SWORD", 1000, 1, 0, 0}, {20, "PACKAGE_BAG", 700, 1, 0, 0},
                  {10, "PACKAGE_SWORD_M", 1000, 1, 0, 1}, {20, "PACKAGE_BAG_M", 700, 1, 0, 1},
                  {10, "PACKAGE_A", 10, 1, 0, 0}, {20, "PACKAGE_B", 10, 1, 0, 1}};
  return pack;
}

}  // namespace

TEST(CatalogPacks, ItemLookupsWithFixedAdjustments) {
  TempDir dir;
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("catalog.vgc", smallCatalog().build())));
  auto sword = catalog.itemById(10);
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->codeName, "ITEM_CH_SWORD");
  EXPECT_EQ(sword->price, 1000u);
  EXPECT_FALSE(sword->itemClassFromTable);
  EXPECT_EQ(catalog.itemById(20)->price, 1u);           // priced at 1 whatever the file says
  EXPECT_EQ(catalog.itemById(30)->traits[3] & 1, 1);    // cannot be traded
  EXPECT_FALSE(catalog.itemById(15));
  EXPECT_EQ(catalog.itemByCodeName("ITEM_CH_SWORD")->id, 10u);  // the earlier record of a repeated name
  EXPECT_EQ(catalog.itemByCodeName("ITEM_EVENT_MP_SUPERSET_4_BAG")->price, 1u);
  EXPECT_FALSE(catalog.itemByCodeName("ITEM_NONE"));
  EXPECT_EQ(catalog.itemByIndex(3)->id, 40u);
  EXPECT_FALSE(catalog.itemByIndex(5));
  EXPECT_EQ(catalog.entry192ById(30)->values[46], 346);
  auto skill = catalog.entry28ById(100);
  ASSERT_TRUE(skill);
  EXPECT_EQ(skill->group, "SKILL_FIRE");
  EXPECT_TRUE(skill->active);
}

TEST(CatalogPacks, ParentAnswersWhatTheChildLacks) {
  TempDir dir;
  GameCatalog parent, child, empty;
  ASSERT_TRUE(parent.load(dir.file("parent.vgc", smallCatalog().build())));
  CatalogPack overlay;
  overlay.items = {{10, "ITEM_OVERLAY", {3, 1, 6, 1}, 1, 5}};
  ASSERT_TRUE(child.load(dir.file("child.vgc", overlay.build())));
  child.parent = &parent;
  empty.parent = &parent;
  EXPECT_EQ(child.itemById(10)->codeName, "ITEM_OVERLAY");
  EXPECT_EQ(child.itemById(20)->id, 20u);
  EXPECT_EQ(child.itemByCodeName("ITEM_ETC_TRADE_SILK")->id, 50u);
  EXPECT_FALSE(child.itemById(99));
  EXPECT_EQ(child.entry192ById(30)->id, 30u);
  EXPECT_FALSE(child.entry28ById(100));  // skills do not ask the parent
  EXPECT_FALSE(child.hasShop(7));
  EXPECT_FALSE(empty.itemById(10));  // no data: the parent is not asked
}

TEST(CatalogPacks, RefusedFilesKeepThePreviousData) {
  TempDir dir;
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("good.vgc", smallCatalog().build())));
  Bytes good = smallCatalog().build();

  Bytes short79(good.begin(), good.begin() + 79);
  Bytes version2 = smallCatalog().build();
  setU32(version2, 4, 2);
  Bytes pastEnd = good;
  setU32(pastEnd, CatalogPack::kItemOffsetWord, uint32_t(good.size() - 10));
  Bytes wrapping = good;  // count * 36 wraps in 32 bits to a small size
  setU32(wrapping, CatalogPack::kItemCountWord, 0x71C71C72u);
  Bytes hugeEntries = good;
  setU32(hugeEntries, CatalogPack::kEntryCountWord, 0xFFFFFFFFu);
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"79 bytes", short79}, {"version 2", version2}, {"table past the end", pastEnd},
               {"wrapping count", wrapping}, {"entry count", hugeEntries}, {"empty", {}}};
  for (const Case& c : cases) {
    EXPECT_FALSE(GameCatalog::validate(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_FALSE(catalog.load(dir.file("bad.vgc", c.bytes))) << c.name;
    EXPECT_EQ(catalog.itemById(10)->codeName, "ITEM_CH_SWORD") << c.name;
  }
  EXPECT_FALSE(catalog.load((dir.path / "missing.vgc").string()));
  EXPECT_FALSE(catalog.load(dir.path.string()));  // a directory
}

TEST(CatalogPacks, ReloadRebuildsTheCodeNameIndex) {
  TempDir dir;
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("a.vgc", smallCatalog().build())));
  EXPECT_EQ(catalog.itemByCodeName("ITEM_ETC_TRADE_SILK")->id, 50u);
  CatalogPack renumbered;
  renumbered.items = {{5, "ITEM_ETC_TRADE_SILK", {3, 3, 9, 1}, 10, 1}};
  // Packs are replaced by renaming a new file over the old one.
  const std::string target = dir.file("live.vgc", smallCatalog().build());
  const std::string fresh = dir.file("live.vgc.tmp", renumbered.build());
  std::filesystem::rename(fresh, target);
  ASSERT_TRUE(catalog.load(target));
  auto silk = catalog.itemByCodeName("ITEM_ETC_TRADE_SILK");
  ASSERT_TRUE(silk);
  EXPECT_EQ(silk->id, 5u);
  EXPECT_FALSE(catalog.itemByCodeName("ITEM_CH_SWORD"));
}

TEST(CatalogPacks, ClassTableIsUsedOnlyWhenWholeAndOfRowSize8) {
  TempDir dir;
  CatalogPack pack = smallCatalog();
  pack.classRows = std::vector<std::array<uint8_t, 8>>(5, {9, 8, 7, 6, 5, 4, 3, 2});
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("c.vgc", pack.build())));
  EXPECT_TRUE(catalog.itemById(50)->itemClassFromTable);
  EXPECT_EQ(catalog.itemById(50)->itemClass[0], 9);
  Bytes bytes = pack.build();
  setU32(bytes, 19 * 4, 16);  // another row size: no class table
  ASSERT_TRUE(catalog.load(dir.file("d.vgc", bytes)));
  EXPECT_FALSE(catalog.itemById(50)->itemClassFromTable);
}

TEST(CatalogPacks, ShopTabsAndGenders) {
  TempDir dir;
  CatalogPack pack = smallCatalog();
  pack.shops.push_back({8, 1, 60000});  // tab count past the tab table
  pack.tabs.push_back({4, 12, 3, 0xFFFFFFFFu});  // entry walk past the entry table
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("s.vgc", pack.build())));
  EXPECT_TRUE(catalog.hasShop(7));
  EXPECT_EQ(catalog.shopTabs(7).size(), 3u);
  EXPECT_EQ(catalog.shopTabs(8).size(), 3u);  // stops at the end of the tab table
  EXPECT_TRUE(catalog.shopTabs(9).empty());
  auto names = [&](char letter, uint32_t key) {
    std::vector<uint32_t> out;
    for (const ShopTab& t : catalog.shopTabsFor(key, letter)) out.push_back(t.nameIndex);
    return out;
  };
  EXPECT_EQ(names('w', 7), (std::vector<uint32_t>{1, 3}));  // all-gender-1 tab hidden for 'w'
  EXPECT_EQ(names('m', 7), (std::vector<uint32_t>{2, 3}));  // all-gender-0 tab hidden for 'm'
  EXPECT_EQ(names('m', 8), (std::vector<uint32_t>{2, 3, 4}));
  const ShopCatalogEntry beyond = catalog.shopEntry(6);
  EXPECT_EQ(beyond.quantity, 1);
  EXPECT_EQ(beyond.gender, 3);
  EXPECT_EQ(catalog.shopEntry(1).packageCode, "PACKAGE_BAG");
}

TEST(CatalogPacks, NamesWithFallbackAndExtension) {
  TempDir dir;
  NameTable names, fallback, extension;
  ASSERT_TRUE(names.load(dir.file("n.vnm", namesPack({"Sword", "", "Shield"}))));
  ASSERT_TRUE(fallback.load(dir.file("f.vnm", namesPack({"F0", "F1", "F2", "F3"}))));
  ASSERT_TRUE(extension.load(dir.file("e.vnm", namesPack({"E0", "E1"}))));
  EXPECT_EQ(names.text(0), "Sword");
  EXPECT_EQ(names.text(1), "");  // equal offsets and no fallback
  names.fallback = &fallback;
  EXPECT_EQ(names.text(1), "F1");
  EXPECT_EQ(names.text(3), "F3");
  names.extension = &extension;
  names.extensionBase = 100;
  EXPECT_EQ(names.text(101), "E1");
  EXPECT_EQ(names.text(2), "Shield");

  Bytes truncated = namesPack({"a", "b"});
  truncated.resize(12);  // the offset table does not fit
  EXPECT_FALSE(names.load(dir.file("t.vnm", truncated)));
  Bytes huge = namesPack({"a"});
  setU32(huge, 4, 0x40000000u);  // count * 4 wraps in 32 bits
  EXPECT_FALSE(names.load(dir.file("h.vnm", huge)));
  EXPECT_EQ(names.text(0), "Sword");
  Bytes badOffset = namesPack({"abc"});
  setU32(badOffset, 12, 500);  // end offset beyond the file
  NameTable bad;
  ASSERT_TRUE(bad.load(dir.file("b.vnm", badOffset)));
  EXPECT_EQ(bad.text(0), "");
}

TEST(CatalogPacks, IconAtlasChecksAndChain) {
  TempDir dir;
  IconAtlas atlas, hd;
  EXPECT_TRUE(IconAtlas::validate(iconPack(2, 36).data(), iconPack(2, 36).size()));
  ASSERT_TRUE(atlas.load(dir.file("i.via", iconPack(3, 36))));
  const uint8_t* second = atlas.iconBlocks(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second - atlas.iconBlocks(0), 81 * 16);  // 81 blocks of 16 bytes
  EXPECT_EQ(second[0], 2);
  EXPECT_EQ(atlas.iconBlocks(3), nullptr);
  EXPECT_EQ(atlas.iconBlocks(-1), nullptr);
  for (uint32_t size : {6u, 38u, 264u}) {
    const Bytes bytes = iconPack(1, size);
    EXPECT_FALSE(IconAtlas::validate(bytes.data(), bytes.size())) << size;
  }
  Bytes short1 = iconPack(2, 8);
  short1.pop_back();
  EXPECT_FALSE(atlas.load(dir.file("s.via", short1)));
  EXPECT_FALSE(atlas.load(dir.file("v.via", iconPack(1, 8, 2))));
  Bytes wrap = iconPack(1, 260);
  setU32(wrap, 4, 0x00100000u);  // count * 67600 passes in 32 bits only by wrapping
  EXPECT_FALSE(IconAtlas::validate(wrap.data(), wrap.size()));
  EXPECT_EQ(atlas.iconSize(), 36u);

  ASSERT_TRUE(hd.load(dir.file("hd.via", iconPack(2, 8))));
  atlas.next = &hd;
  atlas.nextBase = 10;
  EXPECT_EQ(atlas.iconBlocks(11)[0], 2);
  EXPECT_EQ(atlas.iconBlocks(2)[0], 3);
  EXPECT_EQ(atlas.iconBlocks(5), nullptr);
}

TEST(CatalogPacks, MappingOutlivesItsCatalog) {
  TempDir dir;
  const std::string path = dir.file("m.vgc", smallCatalog().build());
  auto file = MappedFile::open(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), smallCatalog().build().size());
  EXPECT_EQ(std::memcmp(file->data(), "VGC1", 4), 0);
  EXPECT_FALSE(MappedFile::open(dir.file("empty", {})));
}

TEST(CatalogPacks, ItemTypeRules) {
  struct Case {
    std::array<uint8_t, 4> t;
    int count, first, second, avatar, kind, group;
  } cases[] = {
      {{3, 1, 5, 3}, 2, 11, 12, -1, 4, 0}, {{3, 1, 8, 1}, 0, -1, -1, -1, 0, 0},
      {{3, 3, 4, 0}, 1, 7, -1, -1, 0, 1},  {{3, 1, 1, 2}, 1, 2, -1, -1, 2, 0},
      {{3, 1, 6, 9}, 1, 6, -1, -1, 1, 0},  {{3, 1, 13, 4}, 0, -1, -1, 3, 0, 0},
      {{3, 1, 14, 0}, 0, -1, -1, 4, 0, 0}, {{3, 3, 8, 1}, 0, -1, -1, -1, 0, 2},
      {{2, 1, 6, 1}, 0, -1, -1, -1, 0, 0}, {{3, 2, 1, 1}, 0, -1, -1, -1, 0, 2},
  };
  for (const Case& c : cases) {
    const EquipSlots slots = equipSlotsForTypeIds(c.t.data());
    EXPECT_EQ(slots.count, c.count);
    if (c.count > 0) EXPECT_EQ(slots.slots[0], c.first);
    if (c.count > 1) EXPECT_EQ(slots.slots[1], c.second);
    EXPECT_EQ(avatarSlotForTypeIds(c.t.data()), c.avatar);
    EXPECT_EQ(equipmentKind(c.t.data()), c.kind);
    EXPECT_EQ(typeGroup(c.t.data()), c.group);
  }
}
