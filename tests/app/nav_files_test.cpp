// The navigation files: the census, the file names and their asset groups,
// the blob reader's answers and the blocked-area file.
#include "app/world/nav_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "nav/nav_world.h"
#include "tests/support/world_data_folder.h"

using namespace vantrel_app;

namespace {

void navPutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void navPutDouble(std::vector<uint8_t>& out, double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  out.insert(out.end(), bytes, bytes + 8);
}

TEST(NavCensusTest, HeaderAndEntries) {
  NavCensus census;
  EXPECT_FALSE(parseNavCensus(std::vector<uint8_t>(7, 0), census));
  ASSERT_TRUE(parseNavCensus(vantrel::test::navCensusBytes(10, {{1, 2}, {3, 4}, {200, 255}}), census));
  EXPECT_EQ(census.declared, 10u);
  EXPECT_EQ(census.regions, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {200, 255}}));
  // Fewer entries than the header's count, and a half entry at the end.
  std::vector<uint8_t> bytes = vantrel::test::navCensusBytes(1, {{5, 6}, {7, 8}});
  ASSERT_TRUE(parseNavCensus(bytes, census));
  EXPECT_EQ(census.regions.size(), 1u);
  bytes = vantrel::test::navCensusBytes(1, {});
  bytes.push_back(9);
  ASSERT_TRUE(parseNavCensus(bytes, census));
  EXPECT_TRUE(census.regions.empty());
}

TEST(NavFileNameTest, GroupsOfNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"nr_-3_12.vnav", "region/-3/12"},
      {"nr_188_95.vnav", "region/188/95"},
      {"dn_32773.vnav", "dungeon/32773"},
      {"nav_blocked.vnba", ""},
      {"nr_x_1.vnav", ""},
      {"nr_1.vnav", ""},
      {"world.txt", ""},
      {"", ""},
  };
  for (const auto& [name, group] : cases) EXPECT_EQ(navFileGroup(name), group) << name;
  EXPECT_EQ(caveNavFileName(5), "dn_32773.vnav");
  EXPECT_EQ(caveNavFileName(0x8005), "dn_32773.vnav");
  EXPECT_EQ(navFileGroup(caveNavFileName(5)), "dungeon/32773");
}

TEST(NavBlobTest, ReaderAnswers) {
  vantrel::nav::NavBlob blob;
  std::string error;
  std::vector<uint8_t> bytes = vantrel::test::emptyNavBlob(188, 95, false);
  ASSERT_TRUE(vantrel::nav::readNavBlob(bytes.data(), bytes.size(), blob, &error));
  EXPECT_EQ(blob.originX, 188);
  EXPECT_EQ(blob.originZ, 95);
  EXPECT_FALSE(blob.hasDungeon);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> badVersion = bytes;
  badVersion[4] = 4;
  std::vector<uint8_t> manyRegions = bytes;
  manyRegions[20] = 0x01;
  manyRegions[21] = 0x10;  // 4097
  std::vector<uint8_t> oneNav = bytes;
  oneNav[16] = 1;
  std::vector<uint8_t> dungeonCut = bytes;
  dungeonCut[24] = 1;
  std::vector<uint8_t> v3Dungeon = vantrel::test::emptyNavBlob(0, 0, true, 3);
  v3Dungeon.resize(v3Dungeon.size() - 4);
  const Case cases[] = {
      {"short", {'V', 'A'}, "bad magic"},
      {"magic", {'X', 'A', 'N', 'V', 1, 0, 0, 0}, "bad magic"},
      {"no version", {'V', 'A', 'N', 'V', 1}, "unsupported version"},
      {"version 4", badVersion, "unsupported version"},
      {"header cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), "bad header"},
      {"4097 regions", manyRegions, "bad header"},
      {"nav missing", oneNav, "truncated blob (navs)"},
      {"dungeon missing", dungeonCut, "truncated blob (dungeon)"},
      {"cave links missing", v3Dungeon, "truncated blob (cave links)"},
  };
  for (const Case& c : cases) {
    vantrel::nav::NavWorld world;
    world.originX = 7;
    std::string message;
    EXPECT_FALSE(vantrel::nav::NavWorld::loadBlob(c.bytes.data(), c.bytes.size(), world, message)) << c.name;
    EXPECT_EQ(message, c.error) << c.name;
    EXPECT_EQ(world.originX, 7) << c.name;  // a failed read leaves the world as it was
  }

  // A nav record: one vertex, no triangles or edges, three flag bytes.
  std::vector<uint8_t> withNav = bytes;
  withNav[16] = 1;
  navPutU32(withNav, 1);
  for (int i = 0; i < 12; ++i) withNav.push_back(0);
  navPutU32(withNav, 0);
  navPutU32(withNav, 0);
  withNav.insert(withNav.end(), {0, 0, 0});
  vantrel::nav::NavBlob read;
  ASSERT_TRUE(vantrel::nav::readNavBlob(withNav.data(), withNav.size(), read, &error)) << error;
  EXPECT_EQ(read.navCount, 1u);
  withNav[4] = 2;  // version 2 wants eight more bytes per nav
  EXPECT_FALSE(vantrel::nav::readNavBlob(withNav.data(), withNav.size(), read, &error));
  EXPECT_EQ(error, "truncated blob (navs)");
}

TEST(NavBlobTest, DungeonObjectPartsNeedANav) {
  std::vector<uint8_t> bytes = vantrel::test::emptyNavBlob(0, 0, false);
  bytes[24] = 1;
  navPutU32(bytes, 1);  // one dungeon object
  for (int i = 0; i < 48; ++i) bytes.push_back(0);
  bytes.push_back(0);
  for (int i = 0; i < 12; ++i) bytes.push_back(0);
  bytes.push_back(0);
  navPutU32(bytes, 0);  // edge keys
  navPutU32(bytes, 1);  // parts
  navPutU32(bytes, 0);  // nav id 0 with no navs
  for (int i = 0; i < 4; ++i) navPutDouble(bytes, 0.0);
  vantrel::nav::NavBlob blob;
  std::string error;
  EXPECT_FALSE(vantrel::nav::readNavBlob(bytes.data(), bytes.size(), blob, &error));
  EXPECT_EQ(error, "bad nav id");
}

TEST(NavBlockedAreaTest, FileCases) {
  std::vector<uint8_t> bytes = {'V', 'N', 'B', 'A'};
  navPutU32(bytes, 2);
  navPutU32(bytes, 3);
  for (int i = 0; i < 3; ++i) {
    navPutDouble(bytes, i);
    navPutDouble(bytes, -i);
  }
  for (double v : {0.0, -2.0, 2.0, 0.0, 1.0, 5.0}) navPutDouble(bytes, v);
  navPutU32(bytes, 0);
  for (double v : {1.0, 1.0, 2.0, 2.0, 0.0, 1.0}) navPutDouble(bytes, v);
  std::vector<vantrel::nav::NavArea> areas;
  ASSERT_TRUE(vantrel::nav::readBlockedAreaFile(bytes.data(), bytes.size(), areas));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].polygon.size(), 3u);
  EXPECT_DOUBLE_EQ(areas[0].maxY, 5.0);
  EXPECT_DOUBLE_EQ(areas[1].maxX, 2.0);

  // Cut short: the area being read is kept, the answer is false.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);
  EXPECT_FALSE(vantrel::nav::readBlockedAreaFile(cut.data(), cut.size(), areas));
  EXPECT_EQ(areas.size(), 2u);
  EXPECT_DOUBLE_EQ(areas[1].maxY, 0.0);
  // A wrong magic leaves the list as it was.
  bytes[0] = 'X';
  EXPECT_FALSE(vantrel::nav::readBlockedAreaFile(bytes.data(), bytes.size(), areas));
  EXPECT_EQ(areas.size(), 2u);
}

}  // namespace
