// Test-only writer of the game's mesh files ("QKZVBMS"), with every optional
// part: second texture coordinates, the 36 extra bytes, bones and skin, cloth
// with edges, faces, a cell mesh and the bounds (written last).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/legacy_bytes.h"

namespace vantrel::test {

struct BmsVertex {
  std::array<float, 3> position{};
  std::array<float, 3> normal{0, 1, 0};
  std::array<float, 2> uv0{};
  std::array<float, 2> uv1{};
};

struct BmsLink {
  uint8_t bone = 0;
  uint16_t weight = 0;  // 65535 is 1.0
};

struct BmsCloth {
  std::vector<std::pair<float, uint32_t>> vertices;  // weight, fixed word
  std::vector<std::tuple<uint32_t, uint32_t, float>> edges;
  std::array<float, 7> params{};
};

struct BmsCellMesh {
  uint32_t flags = 0;  // header word 11: bit 0 extra byte per edge, bit 1 per cell
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<uint16_t, 4>> cells;
  std::vector<std::pair<std::array<uint16_t, 4>, uint8_t>> edgesA, edgesB;
};

struct BmsSpec {
  std::string signature = "QKZVBMS 0110";
  uint32_t vertexFlags = 0;
  std::string name = "mesh";
  std::string materialName = "material";
  std::vector<BmsVertex> vertices;
  std::string secondTextureName = "detail.ddj";  // written with flag 0x400
  std::vector<std::string> boneNames;
  std::vector<std::array<BmsLink, 2>> skin;  // one per vertex, written when there are bones
  std::optional<BmsCloth> cloth;
  std::vector<uint16_t> indices;
  std::optional<BmsCellMesh> cellMesh;
  std::array<float, 6> bounds{-1, -1, -1, 1, 1, 1};
};

// Header, then the vertex, bone, face, cloth vertex, cloth edge and cell mesh
// sections and the bounds at the end. Without cloth, header word 4 points
// beyond the file (the reader must not visit it). Marks: "word0".."word11",
// "vertexFlags", "vertexCount", "boneCount", "skin", "clothCount", "edgeCount",
// "faceCount", "faces", "cellMesh", "cellVertexCount", "cellCount",
// "edgesACount", "edgesBCount", "bounds".
LegacyBytes writeLegacyMesh(const BmsSpec& spec);

// A skinned quad of four vertices and two faces with every optional part.
BmsSpec fullMeshSpec();

}  // namespace vantrel::test
