#include "assets/formats/legacy_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/legacy_mesh_writer.h"

namespace vantrel::legacy {
namespace {

using namespace vantrel::test;

std::optional<LegacyMesh> readSpec(const BmsSpec& spec, std::string* error = nullptr) {
  return readLegacyMesh(writeLegacyMesh(spec).view(), error);
}

BmsSpec triangle() {
  BmsSpec spec;
  spec.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
  spec.indices = {0, 1, 2};
  return spec;
}

TEST(LegacyMesh, ReadsEveryOptionalPart) {
  std::string error;
  std::optional<LegacyMesh> mesh = readSpec(fullMeshSpec(), &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_EQ(mesh->name, "woman_calf");
  EXPECT_EQ(mesh->materialName, "skin");
  EXPECT_EQ(mesh->vertexFlags, 0xC00u);
  EXPECT_EQ(mesh->vertexCount, 4u);
  EXPECT_EQ(mesh->positions, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(mesh->normals, (std::vector<float>{0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(mesh->uv0, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
  EXPECT_EQ(mesh->uv1, (std::vector<float>{1, 1, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(mesh->secondTextureName, "detail.ddj");
  EXPECT_EQ(mesh->boneNames, (std::vector<std::string>{"Bip01 L Calf", "Bip01 L Foot"}));
  ASSERT_TRUE(mesh->skin);
  EXPECT_EQ(mesh->skin->boneIndices, (std::vector<uint8_t>{0, 1, 0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(mesh->skin->weights[0], 1.0f);
  EXPECT_EQ(mesh->skin->weights[1], 0.0f);
  EXPECT_EQ(mesh->skin->weights[2], float(32768 / 65535.0));
  ASSERT_TRUE(mesh->cloth);
  EXPECT_EQ(mesh->cloth->weights, (std::vector<float>{0.5f, 0, 1, 0.25f}));
  EXPECT_EQ(mesh->cloth->fixed, (std::vector<bool>{false, true, false, false}));
  ASSERT_EQ(mesh->cloth->edges.size(), 2u);
  EXPECT_EQ(mesh->cloth->edges[1].vertexA, 2u);
  EXPECT_EQ(mesh->cloth->edges[1].value, 1.5f);
  ASSERT_TRUE(mesh->cloth->params);
  EXPECT_EQ(mesh->cloth->params->first, 17u);
  EXPECT_EQ(mesh->cloth->params->values[6], 7.0f);
  EXPECT_EQ(mesh->cloth->params->last, 19u);
  EXPECT_EQ(mesh->indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh->bounds, (std::array<float, 6>{0, 0, 0, 1, 1, 0}));
  ASSERT_TRUE(mesh->cellMesh);
  EXPECT_EQ(mesh->cellMesh->vertices, (std::vector<float>{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(mesh->cellMesh->cells[0], (std::array<uint16_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(mesh->cellMesh->edgesA[0].value, 5);
  EXPECT_EQ(mesh->cellMesh->edgesB[0].words[3], 9);
}

TEST(LegacyMesh, VertexFlagsChooseTheRecordSize) {
  struct Case {
    uint32_t flags;
    size_t recordSize;
  };
  for (const Case c : {Case{0x0C00, 88}, Case{0x0400, 52}, Case{0x0800, 80}, Case{0x13FF, 44}, Case{0, 44}}) {
    BmsSpec spec = triangle();
    spec.vertexFlags = c.flags;
    spec.secondTextureName = "second";
    const LegacyBytes file = writeLegacyMesh(spec);
    const size_t secondName = (c.flags & 0x400) ? 4 + 6 : 0;
    EXPECT_EQ(file.at("boneCount") - file.at("vertexCount") - 4 - secondName, 3 * c.recordSize) << c.flags;
    std::string error;
    std::optional<LegacyMesh> mesh = readLegacyMesh(file.view(), &error);
    ASSERT_TRUE(mesh) << std::hex << c.flags << ": " << error;
    EXPECT_EQ(mesh->positions[3], 1.0f);
    EXPECT_EQ(mesh->uv1.size(), (c.flags & 0x400) ? 6u : 0u);
    EXPECT_EQ(mesh->secondTextureName, (c.flags & 0x400) ? "second" : "");
  }
}

TEST(LegacyMesh, DegenerateNormalsPointUp) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    std::array<float, 3> stored;
    std::array<float, 3> read;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 0}},
      {{nan, 0, 1}, {0, 1, 0}},
      {{1e-7f, 0, 0}, {0, 1, 0}},
      {{inf, 0, 0}, {0, 1, 0}},
      {{0, 0, 2}, {0, 0, 2}},
      {{2e-6f, 0, 0}, {2e-6f, 0, 0}},
      {{3e38f, 3e38f, 0}, {3e38f, 3e38f, 0}},
  };
  BmsSpec spec;
  for (const Case& c : cases) spec.vertices.push_back({{0, 0, 0}, c.stored});
  std::string error;
  std::optional<LegacyMesh> mesh = readSpec(spec, &error);
  ASSERT_TRUE(mesh) << error;
  for (size_t i = 0; i < std::size(cases); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh->normals[i * 3 + k], cases[i].read[k]) << i;
}

TEST(LegacyMesh, OptionalPartsAbsentWhenTheirCountsAreZero) {
  BmsSpec spec = triangle();
  spec.boneNames.clear();
  LegacyBytes file = writeLegacyMesh(spec);
  file.bytes.insert(file.bytes.end(), 64, 0xFF);  // bytes after the bone count are not a skin
  std::string error;
  std::optional<LegacyMesh> mesh = readLegacyMesh(file.view(), &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_FALSE(mesh->skin);
  EXPECT_FALSE(mesh->cloth);  // header word 4 lies beyond the file and is never visited
  EXPECT_FALSE(mesh->cellMesh);

  spec.cloth = BmsCloth{{{1, 0}, {1, 0}, {0, 1}}, {}, {}};
  mesh = readSpec(spec, &error);
  ASSERT_TRUE(mesh) << error;
  ASSERT_TRUE(mesh->cloth);
  EXPECT_EQ(mesh->cloth->weights.size(), 3u);
  EXPECT_TRUE(mesh->cloth->edges.empty());
  EXPECT_FALSE(mesh->cloth->params);

  spec.indices.clear();
  mesh = readSpec(spec, &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_TRUE(mesh->indices.empty());
}

TEST(LegacyMesh, CellMeshExtraBytes) {
  for (uint32_t flags : {0u, 1u, 2u, 3u}) {
    BmsSpec spec = triangle();
    spec.cellMesh = BmsCellMesh{flags, {{1, 2, 3}}, {{4, 5, 6, 7}, {8, 9, 10, 11}}, {{{1, 1, 1, 1}, 2}}, {}};
    std::string error;
    std::optional<LegacyMesh> mesh = readSpec(spec, &error);
    ASSERT_TRUE(mesh) << flags << ": " << error;
    ASSERT_TRUE(mesh->cellMesh);
    EXPECT_EQ(mesh->cellMesh->cells[1], (std::array<uint16_t, 4>{8, 9, 10, 11}));
    EXPECT_EQ(mesh->cellMesh->edgesA[0].value, 2);
    EXPECT_TRUE(mesh->cellMesh->edgesB.empty());
  }
}

TEST(LegacyMesh, WeightsAreStoredOver65535) {
  BmsSpec spec = triangle();
  spec.boneNames = {"a"};
  spec.skin = {{{{0, 65535}, {0, 0}}}, {{{0, 32768}, {0, 1}}}, {{{0, 0}, {0, 0}}}};
  std::string error;
  std::optional<LegacyMesh> mesh = readSpec(spec, &error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_EQ(mesh->skin->weights,
            (std::vector<float>{1.0f, 0.0f, float(32768 / 65535.0), float(1 / 65535.0), 0, 0}));
}

TEST(LegacyMesh, IndicesOutsideTheMeshAreRefusedAfterTheReadCompletes) {
  std::string error;
  BmsSpec face = triangle();
  face.indices = {0, 1, 3};
  EXPECT_FALSE(readSpec(face, &error));
  EXPECT_EQ(error, "BMS bad face index");

  BmsSpec edge = fullMeshSpec();
  std::get<1>(edge.cloth->edges[1]) = 4;  // four cloth vertices
  EXPECT_FALSE(readSpec(edge, &error));
  EXPECT_EQ(error, "BMS bad cloth edge index");

  // Truncation is reported first.
  LegacyBytes file = writeLegacyMesh(face);
  EXPECT_FALSE(readLegacyMesh(file.cut(file.size() - 1), &error));
  EXPECT_EQ(error, "BMS truncated");
}

TEST(LegacyMesh, EveryFailureReturnsNothing) {
  std::string error;
  EXPECT_FALSE(readLegacyMesh(writeLegacyMesh(fullMeshSpec()).cut(11), &error));
  EXPECT_EQ(error, R"(Unexpected signature: "" (expected "QKZVBMS"))");
  BmsSpec other = triangle();
  other.signature = "QKZVBSK 0101";
  EXPECT_FALSE(readSpec(other, &error));
  EXPECT_EQ(error, R"(Unexpected signature: "QKZVBSK 0101" (expected "QKZVBMS"))");
  EXPECT_FALSE(readSpec(other, nullptr));
}

}  // namespace
}  // namespace vantrel::legacy
