// The catalog's item indexes give the answers of a binary search over the item
// table, whatever order the file keeps its ids in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/catalog.h"
#include "game_packs.h"

using namespace vantrel::game;
using namespace vantrel::test;

namespace {

// The row a binary search over `items` finds for `id` (the catalog's rule), or -1.
int64_t searchRow(const std::vector<PackItem>& items, uint32_t id) {
  uint32_t low = 0;
  uint32_t high = uint32_t(items.size());
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (items[middle].id == id) return middle;
    if (items[middle].id < id) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return -1;
}

std::vector<PackItem> itemsWithIds(const std::vector<uint32_t>& ids) {
  std::vector<PackItem> items;
  for (size_t i = 0; i < ids.size(); ++i) {
    items.push_back({ids[i], "ITEM_ROW_" + std::to_string(i % 7), {3, 1, 6, 1}, 1, uint32_t(100 + i)});
  }
  return items;
}

}  // namespace

TEST(CatalogIndex, LookupsMatchTheSearchOverTheTable) {
  struct Case {
    const char* name;
    std::vector<uint32_t> ids;
  };
  const Case cases[] = {
      {"dense and rising", {1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 20}},
      {"sparse", {7, 100000, 2000000, 4000000000u}},
      {"from zero to the top id", {0, 1, 4294967295u}},
      {"repeated ids", {3, 4, 4, 4, 9, 10}},
      {"out of order", {30, 10, 20, 50, 40, 5, 60}},
      {"a single row", {42}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CatalogPack pack;
    pack.items = itemsWithIds(c.ids);
    GameCatalog catalog;
    ASSERT_TRUE(catalog.load(dir.file("c.vgc", pack.build()))) << c.name;
    std::vector<uint32_t> probes = {0, 1, 2, 4294967295u, 4294967294u};
    for (uint32_t id : c.ids) {
      probes.push_back(id);
      probes.push_back(id + 1);
      probes.push_back(id - 1);
    }
    for (uint32_t id : probes) {
      const int64_t row = searchRow(pack.items, id);
      const auto item = catalog.itemById(id);
      ASSERT_EQ(item.has_value(), row >= 0) << c.name << " id " << id;
      if (item) {
        EXPECT_EQ(item->id, id) << c.name;
        EXPECT_EQ(item->price, pack.items[size_t(row)].price) << c.name << " id " << id;
        EXPECT_EQ(item->codeName, pack.items[size_t(row)].codeName) << c.name << " id " << id;
      }
    }
    // A code name leads to the row that a lookup by the id of its first record finds.
    for (size_t first = 0; first < pack.items.size() && first < 7; ++first) {
      const std::string& name = pack.items[first].codeName;
      const int64_t row = searchRow(pack.items, pack.items[first].id);
      const auto item = catalog.itemByCodeName(name);
      ASSERT_EQ(item.has_value(), row >= 0) << c.name << " " << name;
      if (item) {
        EXPECT_EQ(item->price, pack.items[size_t(row)].price) << c.name << " " << name;
        EXPECT_EQ(item->codeName, pack.items[size_t(row)].codeName) << c.name << " " << name;
      }
    }
  }
}

TEST(CatalogIndex, NameWhoseRowTheSearchMissesAsksTheParentById) {
  TempDir dir;
  CatalogPack parentPack;
  parentPack.items = {{30, "ITEM_PARENT_THIRTY", {3, 1, 6, 1}, 1, 777}};
  GameCatalog parent;
  ASSERT_TRUE(parent.load(dir.file("p.vgc", parentPack.build())));
  // Out of order: the search for 30 never reaches its row.
  CatalogPack childPack;
  childPack.items = itemsWithIds({10, 20, 40, 50, 30});
  childPack.items[4].codeName = "ITEM_CHILD_THIRTY";
  GameCatalog child;
  ASSERT_TRUE(child.load(dir.file("c.vgc", childPack.build())));
  child.parent = &parent;
  ASSERT_EQ(searchRow(childPack.items, 30), -1);
  const auto item = child.itemByCodeName("ITEM_CHILD_THIRTY");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->price, 777u);
  EXPECT_EQ(item->codeName, "ITEM_PARENT_THIRTY");
}

TEST(CatalogIndex, ReloadReplacesTheIdIndex) {
  TempDir dir;
  CatalogPack first;
  first.items = itemsWithIds({1, 2, 3});
  CatalogPack second;
  second.items = itemsWithIds({1000, 5000000});
  GameCatalog catalog;
  ASSERT_TRUE(catalog.load(dir.file("a.vgc", first.build())));
  EXPECT_TRUE(catalog.itemById(2));
  ASSERT_TRUE(catalog.load(dir.file("b.vgc", second.build())));
  EXPECT_FALSE(catalog.itemById(2));
  ASSERT_TRUE(catalog.itemById(5000000));
  EXPECT_EQ(catalog.itemById(5000000)->price, 101u);
}
