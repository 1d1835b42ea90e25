// The game's mesh files (signature "QKZVBMS"): names, vertex streams, bone
// names with a two-bone skin, cloth data, the triangle list, a bounding box and
// a cell mesh, each section found through an offset in the header. The asset
// cook converts them into the client's own packages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct LegacyMeshSkin {
  std::vector<uint8_t> boneIndices;  // 2 per vertex (first, second), into boneNames, as stored
  std::vector<float> weights;        // 2 per vertex, stored value / 65535
};

struct ClothEdge {
  uint32_t vertexA = 0;
  uint32_t vertexB = 0;
  float value = 0;
};

struct ClothParams {
  uint32_t first = 0;
  std::array<float, 7> values{};
  uint32_t last = 0;
};

struct LegacyMeshCloth {
  std::vector<float> weights;  // per cloth vertex
  std::vector<bool> fixed;     // per cloth vertex
  std::vector<ClothEdge> edges;
  std::optional<ClothParams> params;  // present when there are edges
};

struct CellEdge {
  std::array<uint16_t, 4> words{};
  uint8_t value = 0;
};

struct CellMesh {
  std::vector<float> vertices;  // 3 per vertex
  std::vector<std::array<uint16_t, 4>> cells;
  std::vector<CellEdge> edgesA;
  std::vector<CellEdge> edgesB;
};

struct LegacyMesh {
  std::string name;
  std::string materialName;  // a material of the model's material file
  uint32_t vertexFlags = 0;  // 0x400: second texture coordinates, 0x800: 36 more bytes a vertex
  uint32_t vertexCount = 0;
  std::vector<float> positions;  // 3 per vertex
  std::vector<float> normals;    // 3 per vertex; degenerate ones are (0, 1, 0)
  std::vector<float> uv0;        // 2 per vertex
  std::vector<float> uv1;        // 2 per vertex with flag 0x400, else empty
  std::string secondTextureName;
  std::vector<std::string> boneNames;
  std::optional<LegacyMeshSkin> skin;    // present when there are bones
  std::optional<LegacyMeshCloth> cloth;  // present when there are cloth vertices
  std::vector<uint16_t> indices;         // 3 per triangle, each below vertexCount
  std::array<float, 6> bounds{};         // minimum x, y, z, maximum x, y, z
  std::optional<CellMesh> cellMesh;
};

// Reads a whole mesh file image. On failure nothing, and `error` (when given)
// receives the message: the signature message, "BMS bad vertex count", "BMS bad
// bone count", "BMS truncated skin", "BMS bad cloth count", "BMS bad cloth edge
// count", "BMS bad face count", "BMS truncated", then for a complete file "BMS
// bad face index" or "BMS bad cloth edge index".
std::optional<LegacyMesh> readLegacyMesh(Bytes bytes, std::string* error);

// The cell mesh at header word 7 with the flags of header word 11 (bit 0: an
// extra byte a cell edge, bit 1: an extra byte a cell); nothing when word 7 is
// 0 or the data did not fit (the reader then is no longer ok).
std::optional<CellMesh> readCellMesh(ByteReader& reader, const std::array<uint32_t, 12>& headerWords);
// One cell edge list, appended to `edges`.
void readCellEdges(ByteReader& reader, bool extraByte, std::vector<CellEdge>& edges);

}  // namespace vantrel::legacy
