#include "assets/formats/palette.h"

#include <gtest/gtest.h>

#include "tests/support/legacy_resource_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

// The palette behind 4 bytes of something else, as it sits in a resource file.
struct PlacedPalette {
  std::vector<uint8_t> bytes;
  uint64_t offset = 4;
};

PlacedPalette place(const LegacyBytes& palette) {
  PlacedPalette p;
  p.bytes = {0xEE, 0xEE, 0xEE, 0xEE};
  p.bytes.insert(p.bytes.end(), palette.bytes.begin(), palette.bytes.end());
  return p;
}

ModPalette readPlaced(const PlacedPalette& p, std::string* error) {
  return readModPalette(p.bytes, p.offset, error);
}

TEST(ModPalette, ReadsEveryItemTypeIntoItsRecords) {
  PaletteSet set = everyItemTypeSet();
  set.items[0].byteA = 3;
  set.items[0].byteB = 4;
  set.items[0].byteC = 5;
  PaletteSet second;
  second.setA = 9;
  second.name = "late";
  second.items.push_back({0x40001, 21, 22, 0, 0, 0, quadPayload({1, 1, 2, 3})});
  std::string error;
  ModPalette p = readPlaced(place(writeModPalette({set}, {second})), &error);
  ASSERT_TRUE(p.ok) << error;

  ASSERT_EQ(p.entries.size(), 5u);
  const PaletteEntry& blocks = p.entries[0];
  EXPECT_EQ(blocks.kind, 0u);
  EXPECT_EQ(blocks.list, "primary");
  EXPECT_EQ(blocks.setName, "every_type");
  EXPECT_EQ(blocks.setA, 2u);
  EXPECT_EQ(blocks.setB, 3u);
  EXPECT_EQ(blocks.valueA, 1u);
  EXPECT_EQ(blocks.valueB, 2u);
  EXPECT_EQ(blocks.byteA, 3);
  EXPECT_EQ(blocks.byteC, 5);
  EXPECT_EQ(blocks.flags, 4u);
  ASSERT_EQ(blocks.blocks.size(), 1u);
  EXPECT_EQ(blocks.blocks[0].id, 7u);
  EXPECT_EQ(blocks.blocks[0].values, (Vec4{1, 2, 3, 4}));
  ASSERT_EQ(blocks.flagBlocks.size(), 1u);
  EXPECT_EQ(blocks.flagBlocks[0].value, 0.5f);
  EXPECT_TRUE(blocks.marker);
  EXPECT_EQ(blocks.scale, 1.0f);

  EXPECT_EQ(p.entries[1].kind, 1u);
  EXPECT_EQ(p.entries[1].words, (std::array<uint32_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(p.entries[1].matrix[15], 1.0f);
  EXPECT_EQ(p.entries[2].kind, 2u);
  EXPECT_EQ(p.entries[2].quad, (std::array<uint32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(p.entries[3].quad, (std::array<uint32_t, 4>{5, 6, 7, 8}));
  EXPECT_EQ(p.entries[4].list, "secondary");
  EXPECT_EQ(p.entries[4].setName, "late");
  EXPECT_EQ(p.entries[4].valueB, 22u);

  ASSERT_EQ(p.effects.size(), 1u);
  EXPECT_EQ(p.effects[0].path, "effect/spark.efp");
  EXPECT_EQ(p.effects[0].attach, "Bip01 R Hand");
  EXPECT_EQ(p.effects[0].valueA, 11u);
  EXPECT_EQ(p.effects[0].setName, "every_type");

  ASSERT_EQ(p.soundSets.size(), 1u);
  ASSERT_EQ(p.soundSets[0].tracks.size(), 1u);
  EXPECT_EQ(p.soundSets[0].tracks[0].name, "step");
  EXPECT_EQ(p.soundSets[0].tracks[0].index, 2);
  EXPECT_EQ(p.soundSets[0].tracks[0].second, "snd_step");
}

TEST(ModPalette, OffsetZeroIsEmptyAndOffsetsBeyondTheFileFail) {
  const std::vector<uint8_t> bytes(16, 0xFF);
  std::string error;
  ModPalette empty = readModPalette(bytes, 0, &error);
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_FALSE(readModPalette(bytes, 17, &error).ok);
  EXPECT_EQ(error, "ModPalette offset out of range");
  EXPECT_FALSE(readModPalette(bytes, 16, &error).ok);
  EXPECT_EQ(error, "ModPalette truncated reading data");
}

TEST(ModPalette, SetCountsUpTo4096AreRead) {
  LegacyBytes at4096;
  at4096.zeros(4).u32(4096).zeros(16);  // room for one empty set only
  std::string error;
  EXPECT_FALSE(readModPalette(at4096.bytes, 4, &error).ok);
  EXPECT_EQ(error, "ModPalette truncated reading data");

  LegacyBytes at4097;
  at4097.zeros(4).u32(4097).zeros(16);
  EXPECT_FALSE(readModPalette(at4097.bytes, 4, &error).ok);
  EXPECT_EQ(error, "Invalid ModPalette count for sets");
}

TEST(ModPalette, ACutInsideAPayloadIsTruncatedData) {
  PaletteSet quad{0, 0, "q", {{0x40000, 0, 0, 0, 0, 0, quadPayload({1, 2, 3, 4})}}};
  LegacyBytes full = writeModPalette({quad}, {});
  LegacyBytes cut;
  cut.bytes = full.cut(full.size() - 6);  // the secondary count and 2 bytes of the quad
  std::string error;
  EXPECT_FALSE(readPlaced(place(cut), &error).ok);
  EXPECT_EQ(error, "ModPalette truncated reading data");
}

TEST(ModPalette, FlagBlocksFollowOnlyWithFlagBitTwo) {
  PaletteBlockSpec plain;
  plain.flags = 1;  // without bit 2 no flag-block count is written or read
  plain.blocks = {{1, {0, 0, 0, 0}}, {2, {1, 1, 1, 1}}};
  plain.scale = 3;
  PaletteSet set{0, 0, "s", {{0x00000, 0, 0, 0, 0, 0, blockPalettePayload(plain)}}};
  std::string error;
  ModPalette p = readPlaced(place(writeModPalette({set}, {})), &error);
  ASSERT_TRUE(p.ok) << error;
  EXPECT_EQ(p.entries[0].blocks.size(), 2u);
  EXPECT_TRUE(p.entries[0].flagBlocks.empty());
  EXPECT_EQ(p.entries[0].scale, 3.0f);
}

TEST(ModPalette, ParticlesAreKeptOnlyForEfpPaths) {
  std::vector<PaletteParticleSpec> particles(6);
  particles[0].path = "fx/A.EFP";
  particles[1].path = "fx/a.efx";
  particles[2].path = "efp";
  particles[3].path = "x.Efp";
  particles[3].hasVector = 1;
  particles[3].vector = {1, 2, 3};
  particles[4].path = "fx/b.efp";
  particles[4].hasVector = 2;  // only 1 means a vector follows
  particles[5].path = ".efp";
  PaletteSet set{0, 0, "fx", {{0x30000, 0, 0, 0, 0, 0, particleListPayload(particles)}}};
  std::string error;
  ModPalette p = readPlaced(place(writeModPalette({set}, {})), &error);
  ASSERT_TRUE(p.ok) << error;
  ASSERT_EQ(p.effects.size(), 4u);
  EXPECT_EQ(p.effects[0].path, "fx/A.EFP");
  EXPECT_EQ(p.effects[1].path, "x.Efp");
  EXPECT_TRUE(p.effects[1].hasVector);
  EXPECT_EQ(p.effects[1].vector, (Vec3{1, 2, 3}));
  EXPECT_EQ(p.effects[2].path, "fx/b.efp");
  EXPECT_FALSE(p.effects[2].hasVector);
  EXPECT_EQ(p.effects[3].path, ".efp");
}

TEST(ModPalette, TypesWithoutPayloadAreFollowedDirectlyByTheNextItem) {
  PaletteSet set{
      0, 0, "s", {{0x60001, 0, 0, 0, 0, 0, {}}, {0x40000, 0, 0, 0, 0, 0, quadPayload({4, 3, 2, 1})}}};
  std::string error;
  ModPalette p = readPlaced(place(writeModPalette({set}, {})), &error);
  ASSERT_TRUE(p.ok) << error;
  ASSERT_EQ(p.entries.size(), 1u);
  EXPECT_EQ(p.entries[0].quad[0], 4u);
}

TEST(ModPalette, SoundConfigurationsSkip44BytesOnceAndKeepPresentTracks) {
  PaletteSet none{1, 0, "none", {{0x50000, 0, 0, 0, 0, 0, soundConfigPayload({})}}};
  PaletteSet two{
      1,
      0,
      "two",
      {{0x50000, 0, 0, 0, 0, 0,
        soundConfigPayload({{"a", {{true, "n1", 1, "s1"}, {false}}}, {"b", {{true, "n2", -1, "s2"}}}})}}};
  std::string error;
  ModPalette p = readPlaced(place(writeModPalette({none, two}, {})), &error);
  ASSERT_TRUE(p.ok) << error;
  ASSERT_EQ(p.soundSets.size(), 2u);
  EXPECT_TRUE(p.soundSets[0].tracks.empty());  // 0 configurations still yield an empty set
  ASSERT_EQ(p.soundSets[1].tracks.size(), 2u);
  EXPECT_EQ(p.soundSets[1].tracks[0].second, "s1");
  EXPECT_EQ(p.soundSets[1].tracks[1].index, -1);
  EXPECT_EQ(p.soundSets[1].setName, "two");
}

TEST(ModPalette, FailuresKeepTheFirstMessageAndReturnNothing) {
  struct Case {
    const char* what;
    std::vector<PaletteSet> primary;
    std::string message;
  };
  PaletteBlockSpec shortBlocks;
  shortBlocks.blocks = {{1, {}}};
  std::vector<uint8_t> blockPayload = blockPalettePayload(shortBlocks);
  blockPayload[12] = 0;
  blockPayload[13] = 0x10;  // 4096 blocks announced, one written
  std::vector<uint8_t> tooManyBlocks = blockPayload;
  tooManyBlocks[12] = 1;  // 4097
  PaletteBlockSpec flagged;
  flagged.flags = 4;
  std::vector<uint8_t> flagPayload = blockPalettePayload(flagged);
  flagPayload[16] = 200;  // 200 flag blocks announced
  std::vector<uint8_t> manyParticles = particleListPayload({});
  manyParticles[0] = 0x01;
  manyParticles[1] = 0x10;  // 4097
  std::vector<uint8_t> manyTracks = soundConfigPayload({{"c", {}}});
  manyTracks[4 + 44 + 5] = 0x01;  // after the name "c", the track count 4097
  manyTracks[4 + 44 + 6] = 0x10;
  PaletteSet quad{0, 0, "q", {{0x40000, 0, 0, 0, 0, 0, quadPayload({1, 2, 3, 4})}}};
  const Case cases[] = {
      {"unknown type",
       {{0, 0, "s", {quad.items[0], {0x20000, 0, 0, 0, 0, 0, {}}, quad.items[0]}}},
       "Unknown ModPalette type"},
      {"blocks",
       {{0, 0, "s", {{0x00000, 0, 0, 0, 0, 0, blockPayload}}}},
       "ModPalette truncated reading blocks"},
      {"block count",
       {{0, 0, "s", {{0x00000, 0, 0, 0, 0, 0, tooManyBlocks}}}},
       "Invalid ModPalette count for blocks"},
      {"flag blocks",
       {{0, 0, "s", {{0x00000, 0, 0, 0, 0, 0, flagPayload}}}},
       "ModPalette truncated reading flagBlocks"},
      {"particles",
       {{0, 0, "s", {{0x30000, 0, 0, 0, 0, 0, manyParticles}}}},
       "Invalid ModPalette count for particles"},
      {"tracks",
       {{0, 0, "s", {{0x50000, 0, 0, 0, 0, 0, manyTracks}}}},
       "Invalid ModPalette count for sound.tracks"},
  };
  for (const Case& c : cases) {
    std::string error;
    ModPalette p = readPlaced(place(writeModPalette(c.primary, {quad})), &error);
    EXPECT_FALSE(p.ok) << c.what;
    EXPECT_TRUE(p.entries.empty() && p.effects.empty() && p.soundSets.empty()) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST(ModPalette, ItemCountAbove4096Fails) {
  LegacyBytes palette = writeModPalette({{0, 0, "s", {}}}, {});
  palette.patchU32("primary.0.itemCount", 4097);
  std::string error;
  EXPECT_FALSE(readPlaced(place(palette), &error).ok);
  EXPECT_EQ(error, "Invalid ModPalette count for records");
}

TEST(ModPalette, ConfigurationCountAbove4096Fails) {
  std::vector<uint8_t> payload = {0x01, 0x10, 0, 0};
  PaletteSet set{0, 0, "s", {{0x50000, 0, 0, 0, 0, 0, payload}}};
  std::string error;
  EXPECT_FALSE(readPlaced(place(writeModPalette({set}, {})), &error).ok);
  EXPECT_EQ(error, "Invalid ModPalette count for sound.configs");
}

TEST(ModPalette, OneLongSetNameCopiedIntoManyRecordsIsRefused) {
  // A set name copied into every record would let a small file ask for
  // gigabytes; the copies are bounded by a multiple of the file's size.
  PaletteSet set;
  set.name.assign(64 * 1024, 'n');
  for (int i = 0; i < 4096; ++i) set.items.push_back({0x40000, 0, 0, 0, 0, 0, quadPayload({1, 2, 3, 4})});
  std::string error;
  ModPalette p = readPlaced(place(writeModPalette({set}, {})), &error);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(error, "out of memory");

  set.items.resize(4);  // the same name in a few records is fine
  EXPECT_TRUE(readPlaced(place(writeModPalette({set}, {})), &error).ok);
}

}  // namespace
}  // namespace vantrel::legacy
