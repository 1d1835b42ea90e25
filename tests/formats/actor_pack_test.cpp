// Actor packages: the read cursor's short-read rules, round trips of the writer
// and reader, the optional sections, and the palette checks by mesh kind. The
// refusal texts are checked file by file in cooked_fixtures_test.cpp.
#include "assets/formats/actor_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "assets/formats/pack_reader.h"
#include "tests/formats/temp_folder.h"
#include "tests/support/cooked/cooked_fixtures.h"

namespace vantrel::actor {
namespace {

using test::fullActorPack;
using test::minimalActorPack;

std::optional<ActorPack> parse(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  return parseActorPack(bytes.data(), bytes.size(), error);
}

TEST(PackReader, ShortReadsYieldZeroStayInsideAndStick) {
  const uint8_t bytes[] = {1, 2, 3};
  PackReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.good);
  EXPECT_EQ(r.pos, 0u);
  EXPECT_EQ(r.u8(), 0u);  // a later read that would fit fails too
  EXPECT_EQ(r.pos, 0u);
}

TEST(PackReader, CountedReadsCheckTheBytesBehindTheCount) {
  std::vector<uint8_t> b;
  appendU32(b, 10);
  b.resize(b.size() + 6);
  PackReader blob(b.data(), b.size());
  std::vector<uint8_t> out = {7};
  EXPECT_FALSE(blob.blob(out));
  EXPECT_EQ(out, std::vector<uint8_t>{7});  // unchanged
  EXPECT_EQ(blob.pos, 4u);                  // the count stays read

  const struct {
    uint32_t count;
    size_t behind;
    uint32_t result;
    bool good;
  } counts[] = {{4, 99, 0, false}, {4, 100, 4, true}, {0, 0, 0, true}, {0xFFFFFFFF, 100, 0, false}};
  for (const auto& c : counts) {
    std::vector<uint8_t> bytes;
    appendU32(bytes, c.count);
    bytes.resize(bytes.size() + c.behind);
    PackReader r(bytes.data(), bytes.size());
    EXPECT_EQ(r.count(25), c.result) << c.count << " with " << c.behind;
    EXPECT_EQ(r.good, c.good) << c.count << " with " << c.behind;
  }

  std::vector<uint8_t> list;
  appendU16List(list, std::vector<uint16_t>{1, 2, 0xABCD});
  EXPECT_EQ(list, (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 2, 0, 0xCD, 0xAB}));
  std::vector<int16_t> values;
  PackReader r(list.data(), list.size());
  ASSERT_TRUE(r.u16List(values));
  EXPECT_EQ(values, (std::vector<int16_t>{1, 2, int16_t(0xABCD)}));
  EXPECT_TRUE(r.atEnd());
  list.pop_back();
  PackReader shortList(list.data(), list.size());
  EXPECT_FALSE(shortList.u16List(values));
  EXPECT_EQ(values.size(), 3u);
}

TEST(ActorPack, WriteThenReadGivesTheSamePackAndTheSameBytes) {
  for (const ActorPack& pack : {fullActorPack(), minimalActorPack(), ActorPack{}}) {
    const std::vector<uint8_t> bytes = serializeActorPack(pack);
    std::string error;
    const std::optional<ActorPack> read = parse(bytes, &error);
    ASSERT_TRUE(read) << pack.name << ": " << error;
    EXPECT_EQ(*read, pack) << pack.name;
    EXPECT_EQ(serializeActorPack(*read), bytes) << pack.name;
  }
  // The default pack's model values.
  EXPECT_EQ(parse(serializeActorPack(ActorPack{}))->modelParams, (std::array<uint32_t, 4>{0, 0, 0, 250}));
}

TEST(ActorPack, SectionsAreWrittenOnlyWithEntriesAndReadInAnyOrder) {
  ActorPack pack = fullActorPack();
  // Cloth and modifier fields of meshes and materials without the flag are not
  // stored: they come back at their defaults.
  pack.meshes[1].clothWeights = {1, 1, 1};
  pack.meshes[1].clothParam = 3;
  pack.materials[1].mod.flags = 9;
  const std::optional<ActorPack> read = parse(serializeActorPack(pack));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->meshes[1], fullActorPack().meshes[1]);
  EXPECT_EQ(read->materials[1], fullActorPack().materials[1]);

  // Without entries, no section is written: the file ends after the model text.
  ActorPack bare = minimalActorPack();
  bare.modelText = "END!";
  const std::vector<uint8_t> bytes = serializeActorPack(bare);
  EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "END!");

  // Points appended by a second PNTS section, cloth set by a CLTH section after it.
  std::vector<uint8_t> file = serializeActorPack(fullActorPack());
  std::vector<uint8_t> point;
  appendStr(point, "tail");
  for (int i = 0; i < 12; ++i) appendF32(point, float(i));
  test::appendPackSection(file, "PNTS", 1, point);
  std::vector<uint8_t> cloth;
  appendU32(cloth, 2);
  appendF32(cloth, -1);
  appendU32List(cloth, std::vector<float>{0, 0.5f, 1});
  appendU32List(cloth, std::vector<uint32_t>{2, 0});
  test::appendPackSection(file, "CLTH", 1, cloth);
  const std::optional<ActorPack> more = parse(file);
  ASSERT_TRUE(more);
  ASSERT_EQ(more->points.size(), 3u);
  EXPECT_EQ(more->points[2].name, "tail");
  EXPECT_EQ(more->points[2].matrix[11], 11.0f);
  EXPECT_TRUE(more->meshes[2].hasCloth);
  EXPECT_EQ(more->meshes[2].clothEdges, (std::vector<uint32_t>{2, 0}));

  // An unknown tag ends the sections: what follows is never read.
  std::vector<uint8_t> tagged = serializeActorPack(minimalActorPack());
  test::appendPackSection(tagged, "ZZZZ", 0xFFFFFFFF, {});
  test::appendPackSection(tagged, "PNTS", 5, {});
  const std::optional<ActorPack> ignored = parse(tagged);
  ASSERT_TRUE(ignored);
  EXPECT_EQ(*ignored, minimalActorPack());
}

TEST(ActorPack, VertexPaletteIndicesAreCheckedAgainstThePaletteOfTheirKind) {
  // One mesh of three vertices; vertex 1 names palette slot `index` with
  // weight `weight`. Two palette bones, three palette names.
  const struct {
    uint8_t kind;
    uint8_t index;
    uint8_t weight;
    bool accepted;
  } cases[] = {
      {0, 1, 255, true}, {0, 2, 1, false}, {0, 2, 0, true},   {4, 2, 9, false},    {1, 2, 255, true},
      {1, 3, 1, false},  {5, 3, 1, false}, {1, 200, 0, true}, {2, 200, 255, true},  // kinds without a palette
                                                                                    // of their own are the
                                                                                    // renderer's
  };
  for (const auto& c : cases) {
    ActorPack pack = fullActorPack();
    PackMesh& m = pack.meshes[1];
    m.kind = c.kind;
    m.paletteBones = {0, 1};
    m.paletteNames = {"Bip01", "Bip01 Spine"};
    if (c.kind & 1) m.paletteNames.push_back("Bip01 Head");
    m.vertices = test::packVertices(
        {{}, {{}, {}, {}, {0, c.index, 0, 0}, {uint8_t(255 - c.weight), c.weight, 0, 0}}, {}});
    std::string error;
    EXPECT_EQ(parse(serializeActorPack(pack), &error).has_value(), c.accepted)
        << "kind " << int(c.kind) << " index " << int(c.index) << " weight " << int(c.weight) << ": "
        << error;
    if (!c.accepted) {
      EXPECT_EQ(error, "vertex palette index out of range");
    }
  }
}

TEST(ActorPack, NegativeIndicesMeanNoneAndTheFirstFailureWins) {
  ActorPack pack = fullActorPack();
  pack.meshes[0].material = -1;
  pack.materials[0].texture = -1;
  pack.animSets[0].variants[0].clip = -1;
  pack.bones[2].parent = -1;  // a second root
  EXPECT_TRUE(parse(serializeActorPack(pack)));

  // Two faults: validation reports the one of the earlier step.
  pack.textures[0].mipCount = 0;
  pack.bones[2].parent = 2;
  std::string error;
  EXPECT_FALSE(parse(serializeActorPack(pack), &error));
  EXPECT_EQ(error, "bone parent must precede child");
  // Without an error text nothing is written anywhere.
  EXPECT_FALSE(parse(serializeActorPack(pack), nullptr));
}

TEST(ActorPack, LoadingNeverBlocksOnAFifoAndReadsPackagesWhole) {
  test::TempFolder dir;
  const std::string fifo = dir.at("pipe.vca");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(loadActorPack(fifo, &error));
  EXPECT_EQ(error, "short read " + fifo);

  const std::vector<uint8_t> bytes = serializeActorPack(fullActorPack());
  const std::string path = dir.at("guard.vca");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<ActorPack> pack = loadActorPack(path, nullptr);
  ASSERT_TRUE(pack);
  EXPECT_EQ(*pack, fullActorPack());
}

}  // namespace
}  // namespace vantrel::actor
