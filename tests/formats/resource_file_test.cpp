#include "assets/formats/resource_file.h"

#include <gtest/gtest.h>

#include "tests/support/legacy_resource_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

ResourceFile readFile(const LegacyBytes& file, std::string* error = nullptr) {
  return readResourceFile(file.view(), error);
}

TEST(ResourceFile, ReadsEverySection) {
  const LegacyBytes file = writeResourceFile(fullResourceSpec());
  std::string error;
  ResourceFile r = readFile(file, &error);
  ASSERT_TRUE(r.ok) << error;
  EXPECT_EQ(r.signature, "QKZVRES 0109");
  EXPECT_EQ(r.valueA, 0);
  EXPECT_EQ(r.valueB, 7);
  EXPECT_EQ(r.name, "test_object");
  EXPECT_EQ(r.sectionOffsets[0], file.u32At(file.at("word0")));
  ASSERT_EQ(r.materials.size(), 2u);
  EXPECT_EQ(r.materials[1].id, 2u);
  EXPECT_EQ(r.materials[1].path, "res/mtrl/body_red.bmt");
  ASSERT_EQ(r.meshes.size(), 2u);
  EXPECT_EQ(r.meshes[0].path, "res\\mesh\\body.bms");
  EXPECT_EQ(r.meshes[1].extra, 6u);
  EXPECT_EQ(r.skeletonPath, "res\\skel\\human.bsk");
  EXPECT_EQ(r.skeletonSecond, "Bip01");
  EXPECT_EQ(r.animations, (std::vector<std::string>{"ani\\stand.ban", "ani\\walk.ban", "ani\\attack.ban"}));
  ASSERT_EQ(r.animationGroups.size(), 2u);
  const ResourceAnimGroup& walk = r.animationGroups[0];
  EXPECT_EQ(walk.name, "Walk");
  ASSERT_EQ(walk.entries.size(), 2u);
  EXPECT_EQ(walk.entries[0].kind, 1u);
  EXPECT_EQ(walk.entries[0].animationIndex, 1u);
  ASSERT_EQ(walk.entries[0].events.size(), 1u);
  EXPECT_EQ(walk.entries[0].events[0], (std::array<uint32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(r.animationGroups[1].entries[0].events.size(), 2u);
  EXPECT_EQ(r.auxName, "aux");
  ASSERT_TRUE(r.auxBlock);
  EXPECT_EQ(r.auxBlock->name, "aux");
  EXPECT_EQ(r.auxBlock->values[11], 12.0f);
  EXPECT_TRUE(r.auxBlock->flag);
  EXPECT_EQ(r.paletteError, "");
  EXPECT_EQ(r.paletteEntries.size(), 4u);
  EXPECT_EQ(r.effects.size(), 1u);
  ASSERT_TRUE(r.slotTable);
  EXPECT_EQ(r.slotTable->variant, 0u);
  EXPECT_EQ(r.slotTable->slot, 3);
  EXPECT_EQ(r.slotTable->mode, 1u);
  ASSERT_EQ(r.slotTable->pairs.size(), 2u);
  EXPECT_EQ(r.slotTable->pairs[0].slotBit, 2u);
  EXPECT_EQ(r.slotTable->pairs[0].meshIndex, 1u);
  EXPECT_TRUE(r.slotTable->hasTrailer);
  EXPECT_EQ(r.slotTable->trailer, 0xFEEDF00Du);
}

TEST(ResourceFile, SoundSetsMergeIntoTheirGroupEntrySortedAndStable) {
  BsrSpec spec;
  spec.groups = {{"Idle", {{5, 0, {}, 0}}}, {"Run", {{3, 0, {}, 0}, {4, 0, {}, 0}, {4, 0, {}, 0}}}};
  auto soundSet = [](uint32_t setA, uint32_t setB, std::string name, std::vector<PaletteTrackSpec> tracks) {
    return PaletteSet{
        setA, setB, std::move(name), {{0x50000, 0, 0, 0, 0, 0, soundConfigPayload({{"c", tracks}})}}};
  };
  spec.palette =
      writeModPalette({soundSet(1, 4, "rUN",
                                {{true, "x", 7, "first_7"},
                                 {true, "x", 2, "first_2"},
                                 {true, "x", -1, "negative"},
                                 {true, "x", 5, ""}}),
                       soundSet(0, 4, "Run", {{true, "x", 1, "setA_not_1"}}),
                       soundSet(1, 0x80000004, "Run", {{true, "x", 1, "setB_negative"}}),
                       soundSet(1, 9, "Run", {{true, "x", 1, "no_such_kind"}}),
                       soundSet(1, 4, "Walk", {{true, "x", 1, "no_such_group"}})},
                      {soundSet(1, 4, "RUN", {{true, "y", 2, "second_2"}, {true, "y", 0, "second_0"}})});
  std::string error;
  ResourceFile r = readFile(writeResourceFile(spec), &error);
  ASSERT_TRUE(r.ok) << error;
  EXPECT_TRUE(r.animationGroups[0].entries[0].sounds.empty());
  const auto& entries = r.animationGroups[1].entries;
  EXPECT_TRUE(entries[0].sounds.empty());
  EXPECT_TRUE(entries[2].sounds.empty());  // only the first entry of the kind
  std::vector<std::pair<uint32_t, std::string>> cues;
  for (const ResourceAnimSound& s : entries[1].sounds) cues.push_back({s.key, s.name});
  EXPECT_EQ(cues, (std::vector<std::pair<uint32_t, std::string>>{
                      {0, "second_0"}, {2, "first_2"}, {2, "second_2"}, {7, "first_7"}}));
}

TEST(ResourceFile, OnlyVersion0109IsRead) {
  BsrSpec spec;
  spec.signature = "QKZVRES 0110";
  std::string error;
  EXPECT_FALSE(readFile(writeResourceFile(spec), &error).ok);
  EXPECT_EQ(error, R"(Unsupported QKZVRES version: "QKZVRES 0110" (only 0109))");
  spec.signature = "QKZVBMS 0109";
  EXPECT_FALSE(readFile(writeResourceFile(spec), &error).ok);
  EXPECT_EQ(error, R"(Unexpected signature: "QKZVBMS 0109" (expected "QKZVRES"))");
}

TEST(ResourceFile, MaterialCountIsCheckedAgainstEightBytesAMaterial) {
  // The material section moved to the end of the file: a count of 3, then 24
  // or 20 bytes.
  LegacyBytes file = writeResourceFile(BsrSpec{});
  file.patchU32("word0", uint32_t(file.size()));
  file.u32(3);
  for (int i = 0; i < 3; ++i) file.u32(uint32_t(i + 1)).u32(0);
  std::string error;
  ResourceFile r = readFile(file, &error);
  ASSERT_TRUE(r.ok) << error;
  ASSERT_EQ(r.materials.size(), 3u);
  EXPECT_EQ(r.materials[2].id, 3u);
  file.bytes.resize(file.size() - 4);
  EXPECT_FALSE(readFile(file, &error).ok);
  EXPECT_EQ(error, "BSR bad material count");
}

TEST(ResourceFile, AuxiliaryBlockNeeds52BytesAfterItsName) {
  BsrSpec spec;
  spec.aux = BsrAux{"halo", false, 51};
  std::string error;
  ResourceFile r = readFile(writeResourceFile(spec), &error);
  ASSERT_TRUE(r.ok) << error;
  EXPECT_EQ(r.auxName, "halo");
  EXPECT_FALSE(r.auxBlock);
  spec.aux->extraBytes = 52;
  r = readFile(writeResourceFile(spec), &error);
  ASSERT_TRUE(r.auxBlock);
  EXPECT_EQ(r.auxBlock->name, "halo");
  spec.aux.reset();  // word 7 of 0
  r = readFile(writeResourceFile(spec), &error);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.auxName, "");
}

TEST(ResourceFile, AuxiliaryOffsetAtTheEndIsNotVisited) {
  LegacyBytes file = writeResourceFile(BsrSpec{});
  file.patchU32("word7", uint32_t(file.size()));
  std::string error;
  ResourceFile r = readFile(file, &error);
  EXPECT_TRUE(r.ok) << error;
  EXPECT_EQ(r.auxName, "");
}

TEST(ResourceFile, SectionOffsetBeyondTheFileIsTruncated) {
  for (const char* word : {"word0", "word1", "word2", "word3", "word5"}) {
    LegacyBytes file = writeResourceFile(fullResourceSpec());
    file.patchU32(word, 0x7FFFFFFF);
    std::string error;
    EXPECT_FALSE(readFile(file, &error).ok) << word;
    EXPECT_EQ(error, "BSR truncated") << word;
  }
}

TEST(ResourceFile, SlotTableVariants) {
  struct Case {
    const char* what;
    uint16_t valueA;
    BsrSlotTable table;
    bool found;
  };
  const Case cases[] = {
      {"variant 0 with trailer", 0, {0, 4, 2, {{1, 0}, {31, 1}}, 0x1234}, true},
      {"variant 0 ignored with value A 1", 1, {0, 4, 2, {{1, 0}, {31, 1}}, 0x1234}, false},
      {"variant 1", 1, {1, -1, 0, {{0, 1}}, std::nullopt}, true},
      {"variant 1 with value A 0", 0, {1, 31, 0, {{0, 1}}, std::nullopt}, true},
      {"variant 1 without pairs", 1, {1, 0, 0, {}, std::nullopt}, true},
      {"variant 0 needs a pair", 0, {0, 0, 0, {}, 0}, false},
      {"mesh index equal to the count", 1, {1, 0, 0, {{0, 2}}, std::nullopt}, false},
      {"slot bit 32", 1, {1, 0, 0, {{32, 0}}, std::nullopt}, false},
      {"slot 32", 1, {1, 32, 0, {{0, 0}}, std::nullopt}, false},
      {"slot -2", 1, {1, -2, 0, {{0, 0}}, std::nullopt}, false},
      {"mode 3", 1, {1, 0, 3, {{0, 0}}, std::nullopt}, false},
      {"not at the end", 1, {1, 0, 0, {{0, 0}}, 0xFFFFFFFF}, false},
  };
  for (const Case& c : cases) {
    BsrSpec spec;
    spec.valueA = c.valueA;
    spec.meshes = {"a", "b"};
    spec.palette = writeModPalette({}, {});
    spec.slotTable = c.table;
    std::string error;
    ResourceFile r = readFile(writeResourceFile(spec), &error);
    ASSERT_TRUE(r.ok) << c.what << ": " << error;
    ASSERT_EQ(bool(r.slotTable), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(r.slotTable->variant, c.table.variant) << c.what;
    EXPECT_EQ(r.slotTable->slot, c.table.slot) << c.what;
    EXPECT_EQ(r.slotTable->pairs.size(), c.table.pairs.size()) << c.what;
    EXPECT_EQ(r.slotTable->hasTrailer, c.table.variant == 0) << c.what;
  }
}

TEST(ResourceFile, SlotTableScanStartsAtWordSix) {
  // Word 6 of 0 scans from the first byte; a start past the record finds nothing.
  BsrSpec spec;
  spec.meshes = {"m"};
  spec.slotTable = BsrSlotTable{1, 0, 0, {{0, 0}}, std::nullopt};
  std::string error;
  ResourceFile r = readFile(writeResourceFile(spec), &error);
  ASSERT_TRUE(r.ok) << error;
  EXPECT_TRUE(r.slotTable);
  LegacyBytes late = writeResourceFile(spec);
  late.patchU32("word6", uint32_t(late.at("slotTable") + 1));  // starts after the record
  r = readFile(late, &error);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.slotTable);
}

TEST(ResourceFile, AFailedPaletteLeavesTheFileReadable) {
  BsrSpec spec = fullResourceSpec();
  spec.palette = writeModPalette({{0, 0, "s", {{0x20000, 0, 0, 0, 0, 0, {}}}}}, {});
  std::string error = "untouched";
  ResourceFile r = readFile(writeResourceFile(spec), &error);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(r.paletteError, "Unknown ModPalette type");
  EXPECT_TRUE(r.paletteEntries.empty());
  EXPECT_TRUE(r.effects.empty());
  for (const auto& group : r.animationGroups)
    for (const auto& entry : group.entries) EXPECT_TRUE(entry.sounds.empty());
  EXPECT_EQ(r.materials.size(), 2u);

  LegacyBytes file = writeResourceFile(fullResourceSpec());
  file.patchU32("word6", 0x7FFFFFFF);
  r = readFile(file, &error);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.paletteError, "ModPalette offset out of range");
}

TEST(ResourceFile, PointsAreSkippedWithTheirFourExtraBytes) {
  BsrSpec spec;
  spec.groups = {{"g", {{1, 0, {}, 3}, {2, 0, {}, 0}}}, {"h", {}}};
  std::string error;
  ResourceFile r = readFile(writeResourceFile(spec), &error);
  ASSERT_TRUE(r.ok) << error;
  ASSERT_EQ(r.animationGroups.size(), 2u);
  EXPECT_EQ(r.animationGroups[0].entries[1].kind, 2u);
  EXPECT_EQ(r.animationGroups[1].name, "h");
}

TEST(ResourceFile, HugePointCountIsTruncatedNotWrapped) {
  BsrSpec spec;
  spec.groups = {{"g", {{1, 0, {}, 0}}}};
  LegacyBytes file = writeResourceFile(spec);
  file.patchU32("entry0.pointCount", 0xFFFFFFFF);  // × 8 + 4 must not wrap in 32 bits
  std::string error;
  EXPECT_FALSE(readFile(file, &error).ok);
  EXPECT_EQ(error, "BSR truncated");
}

}  // namespace
}  // namespace vantrel::legacy
