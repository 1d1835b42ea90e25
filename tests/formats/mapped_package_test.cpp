// The world package container on files written by the package builder: the
// header and section table checks with their texts, lookups, the bounded
// string pool, and how mappings behave when files are replaced or reopened.
#include "assets/formats/mapped_package.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/formats/temp_folder.h"
#include "tests/support/world_package_builder.h"

namespace {

namespace fs = std::filesystem;
using vantrel::test::BuiltPackage;
using vantrel::test::RecordWriter;
using vantrel::test::TableField;
using vantrel::test::TempFolder;
using vantrel::test::WorldPackageBuilder;
using vantrel::world::MappedPackage;
using vantrel::world::PackageKind;
using vantrel::world::packageTag;

void expectClosed(const MappedPackage& p) {
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(p.base(), nullptr);
  EXPECT_EQ(p.size(), 0u);
  EXPECT_EQ(p.sections(), nullptr);
  EXPECT_EQ(p.sectionCount(), 0u);
  EXPECT_EQ(p.strings(), nullptr);
  EXPECT_EQ(p.stringsSize(), 0u);
}

bool mapped(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
      return true;
  }
  return false;
}

TEST(MappedPackage, EmptyTableOpens) {
  TempFolder dir;
  const std::string path = dir.write("d_7.vwpk", WorldPackageBuilder(4).build());
  ASSERT_EQ(fs::file_size(path), 32u);
  MappedPackage p;
  std::string error = "untouched";
  ASSERT_TRUE(p.open(path, PackageKind::Dungeon, &error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(p.kind(), PackageKind::Dungeon);
  EXPECT_EQ(p.sectionCount(), 0u);
  uint32_t count = 9, size = 9;
  EXPECT_EQ(p.find(packageTag("STRS"), &count, &size), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(p.find(packageTag("TILE")), nullptr);
  ASSERT_NE(p.string(0).data(), nullptr);
  EXPECT_EQ(p.string(0), "");
}

TEST(MappedPackage, FindsSectionsInTableOrder) {
  WorldPackageBuilder b(2);
  b.addSection("TILE", {1, 2, 3, 4, 5}, 5);
  b.addSection("STRS", {'f', 'i', 'r', 's', 't', 0}, 0);
  b.addSection("TILE", {9}, 1);
  b.addSection("STRS", {'s', 'e', 'c', 0}, 0);
  b.addSection("LAST", std::vector<uint8_t>(17, 0xEE), 3);
  const BuiltPackage built = b.build();
  // The last section ends exactly at the end of the file.
  ASSERT_EQ(built.sections.back().offset + built.sections.back().size, built.bytes.size());
  TempFolder dir;
  MappedPackage p;
  ASSERT_TRUE(p.open(dir.write("r_1_2.vwpk", built), PackageKind::Region, nullptr));
  ASSERT_EQ(p.sectionCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(p.sections()[i].offset % 16, 0u);

  uint32_t count = 0, size = 0;
  const uint8_t* tile = p.find(packageTag("TILE"), &count, &size);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile, p.base() + built.sections[0].offset);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(tile[4], 5);
  EXPECT_EQ(p.find(packageTag("LAST"), nullptr, &size)[16], 0xEE);
  EXPECT_EQ(size, 17u);
  EXPECT_EQ(p.string(0), "first");  // the first STRS is the string table
  EXPECT_EQ(p.stringsSize(), 6u);
}

TEST(MappedPackage, StringsStayInsideThePool) {
  struct Case {
    std::vector<uint8_t> pool;
    uint32_t offset;
    std::string expected;
  } cases[] = {
      {{'o', 'a', 'k', 0, 'e', 'l', 'm', 0}, 0, "oak"},
      {{'o', 'a', 'k', 0, 'e', 'l', 'm', 0}, 4, "elm"},
      {{'o', 'a', 'k', 0, 'e', 'l', 'm', 0}, 5, "lm"},
      {{'o', 'a', 'k', 0, 'e', 'l', 'm', 0}, 7, ""},
      {{'o', 'a', 'k', 0, 'e', 'l', 'm', 0}, 8, ""},  // offset equal to the pool's size
      {{'o', 'a', 'k', 0, 'e', 'l', 'm', 0}, 0xFFFFFFFF, ""},
      {{'o', 'a', 'k', 0, 'a', 's', 'h'}, 4, "ash"},  // the last string is cut at the end of the pool
      {{'y', 'e', 'w'}, 1, "ew"},
  };
  for (const Case& c : cases) {
    WorldPackageBuilder b(1);
    b.addSection("STRS", c.pool);
    b.addSection("TAIL", std::vector<uint8_t>(16, 'x'));  // bytes right after the pool are not NUL
    MappedPackage p;
    ASSERT_TRUE(p.openBytes(b.build().bytes, "common.vwpk", PackageKind::Common, nullptr));
    const std::string_view s = p.string(c.offset);
    EXPECT_EQ(s, c.expected) << c.offset;
    EXPECT_NE(s.data(), nullptr);
  }
  MappedPackage noPool;
  ASSERT_TRUE(
      noPool.openBytes(WorldPackageBuilder(1).build().bytes, "common.vwpk", PackageKind::Common, nullptr));
  EXPECT_EQ(noPool.string(0), "");
  EXPECT_NE(noPool.string(0).data(), nullptr);
}

TEST(MappedPackage, FailuresCloseAndNameThePath) {
  TempFolder dir;
  const std::string good = dir.write("common.vwpk", WorldPackageBuilder(1).build());
  const std::string fifo = dir.at("fifo.vwpk");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  BuiltPackage bad = WorldPackageBuilder(1).build();
  bad.setU32(4, 4);
  const std::string badVersion = dir.write("v4.vwpk", bad);
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {dir.at("missing.vwpk"), "cannot open package: " + dir.at("missing.vwpk")},
      {fifo, "cannot open package: " + fifo},  // returns at once, not blocked on a writer
      {dir.path.string(), "cannot open package: " + dir.path.string()},
      {badVersion, "unsupported package version: " + badVersion},
      // The path is reported exactly as passed.
      {dir.path.string() + "/./v4.vwpk", "unsupported package version: " + dir.path.string() + "/./v4.vwpk"},
  };
  for (const Case& c : cases) {
    MappedPackage p;
    ASSERT_TRUE(p.open(good, PackageKind::Common, nullptr));
    std::string error;
    EXPECT_FALSE(p.open(c.path, PackageKind::Common, &error));
    EXPECT_EQ(error, c.expected);
    expectClosed(p);
    // Without an error text the result is the same.
    EXPECT_FALSE(p.open(c.path, PackageKind::Common, nullptr));
    expectClosed(p);
  }
  MappedPackage p;
  std::string error;
  EXPECT_FALSE(p.openBytes({}, "bytes.vwpk", PackageKind::Common, &error));
  EXPECT_EQ(error, "cannot open package: bytes.vwpk");
}

TEST(MappedPackage, SectionTableAndSectionsMustFit) {
  // One section that ends exactly at the end of the file.
  WorldPackageBuilder b(1);
  b.addSection("TILE", std::vector<uint8_t>(40, 1), 1);
  const BuiltPackage base = b.build();
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    const char* expected;
  } cases[] = {
      {"count 1024, table past the end", 12, 1024, "bad section table"},
      {"count 0x10000001 (wraps in 32 bits)", 12, 0x10000001u, "bad section table"},
      {"offset 8 inside the file", BuiltPackage::tableFieldOffset(0, TableField::Offset), 8,
       "section out of range"},
      {"size one past the end", BuiltPackage::tableFieldOffset(0, TableField::Size), 41,
       "section out of range"},
      {"offset + size wraps in 32 bits", BuiltPackage::tableFieldOffset(0, TableField::Size), 0xFFFFFFF0u,
       "section out of range"},
      {"size ending at the end", BuiltPackage::tableFieldOffset(0, TableField::Size), 40, ""},
      {"a count the section cannot hold is the reader's to judge",
       BuiltPackage::tableFieldOffset(0, TableField::Count), 1000, ""},
  };
  ASSERT_EQ(base.bytes.size(), 88u);
  for (const Case& c : cases) {
    BuiltPackage p = base;
    p.setU32(c.at, c.value);
    MappedPackage package;
    std::string error;
    const bool opened = package.openBytes(p.bytes, "x.vwpk", PackageKind::Common, &error);
    EXPECT_EQ(opened, *c.expected == 0) << c.name;
    EXPECT_EQ(error, *c.expected ? std::string(c.expected) + ": x.vwpk" : "") << c.name;
  }
}

TEST(MappedPackage, ReplacedFileStaysReadableUntilClosed) {
  TempFolder dir;
  WorldPackageBuilder b(2);
  b.addSection("TILE", std::vector<uint8_t>(20000, 0x5A), 1);
  b.addString("region");
  const BuiltPackage original = b.build();
  const std::string path = dir.write("r_3_4.vwpk", original);
  MappedPackage p;
  ASSERT_TRUE(p.open(path, PackageKind::Region, nullptr));
  p.touchPages();
  // The asset store replaces the file by rename with a smaller one.
  ASSERT_TRUE(WorldPackageBuilder(2).build().writeTo(path));
  ASSERT_EQ(fs::file_size(path), 32u);
  ASSERT_EQ(p.size(), original.bytes.size());
  EXPECT_EQ(std::memcmp(p.base(), original.bytes.data(), original.bytes.size()), 0);
  uint32_t size = 0;
  const uint8_t* tile = p.find(packageTag("TILE"), nullptr, &size);
  ASSERT_EQ(size, 20000u);
  EXPECT_EQ(tile[19999], 0x5A);
  EXPECT_EQ(p.string(0), "region");
  p.close();
  expectClosed(p);
  ASSERT_TRUE(p.open(path, PackageKind::Region, nullptr));
  EXPECT_EQ(p.size(), 32u);
}

TEST(MappedPackage, ReopeningReleasesTheFirstMapping) {
  TempFolder dir;
  const std::string first = dir.write("d_1.vwpk", WorldPackageBuilder(4).build());
  const std::string second = dir.write("d_2.vwpk", WorldPackageBuilder(4).build());
  MappedPackage p;
  ASSERT_TRUE(p.open(first, PackageKind::Dungeon, nullptr));
  EXPECT_TRUE(mapped(first));
  ASSERT_TRUE(p.open(second, PackageKind::Dungeon, nullptr));
  EXPECT_FALSE(mapped(first));
  EXPECT_TRUE(mapped(second));
  // A failed open releases the mapping too.
  EXPECT_FALSE(p.open(second, PackageKind::Region, nullptr));
  EXPECT_FALSE(mapped(second));
  {
    MappedPackage scoped;
    ASSERT_TRUE(scoped.open(first, PackageKind::Dungeon, nullptr));
    EXPECT_TRUE(mapped(first));
  }
  EXPECT_FALSE(mapped(first));
}

}  // namespace
