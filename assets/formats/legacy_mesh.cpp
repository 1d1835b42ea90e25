#include "assets/formats/legacy_mesh.h"

#include <cmath>
#include <utility>

namespace vantrel::legacy {

namespace {

constexpr uint32_t kSecondUv = 0x400;
constexpr uint32_t kExtraVertexBytes = 0x800;

uint64_t vertexRecordSize(uint32_t flags) {
  return 44 + ((flags & kSecondUv) ? 8 : 0) + ((flags & kExtraVertexBytes) ? 36 : 0);
}

// A normal whose components do not sum to a finite value, or whose squared
// length is below 1e-12, points up.
void repairNormal(float* n) {
  const double x = n[0], y = n[1], z = n[2];
  if (!std::isfinite(x + y + z) || x * x + y * y + z * z < 1e-12) {
    n[0] = 0;
    n[1] = 1;
    n[2] = 0;
  }
}

bool readVertices(ByteReader& r, LegacyMesh& mesh, std::string* error) {
  const uint64_t recordSize = vertexRecordSize(mesh.vertexFlags);
  if (!r.ok || !r.hasRoom(mesh.vertexCount, recordSize)) {
    setError(error, "BMS bad vertex count");
    return false;
  }
  const bool secondUv = mesh.vertexFlags & kSecondUv;
  const uint64_t n = mesh.vertexCount;
  mesh.positions.resize(n * 3);
  mesh.normals.resize(n * 3);
  mesh.uv0.resize(n * 2);
  if (secondUv) mesh.uv1.resize(n * 2);
  for (uint64_t v = 0; v < n; ++v) {
    for (int i = 0; i < 3; ++i) mesh.positions[v * 3 + i] = r.readF32();
    for (int i = 0; i < 3; ++i) mesh.normals[v * 3 + i] = r.readF32();
    for (int i = 0; i < 2; ++i) mesh.uv0[v * 2 + i] = r.readF32();
    if (secondUv)
      for (int i = 0; i < 2; ++i) mesh.uv1[v * 2 + i] = r.readF32();
    if (mesh.vertexFlags & kExtraVertexBytes) r.skip(36);
    r.skip(12);
    repairNormal(&mesh.normals[v * 3]);
  }
  if (secondUv) mesh.secondTextureName = r.readString();
  return true;
}

bool readBonesAndSkin(ByteReader& r, LegacyMesh& mesh, std::string* error) {
  const uint32_t bones = r.readU32();
  if (bones == 0) return true;
  if (bones > r.remaining() / 4) {
    setError(error, "BMS bad bone count");
    return false;
  }
  // Names are appended as read: an empty one is 4 bytes in the file, 32 in memory.
  for (uint32_t i = 0; i < bones && r.ok; ++i) mesh.boneNames.push_back(r.readString());
  if (r.remaining() / 6 < mesh.vertexCount) {
    setError(error, "BMS truncated skin");
    return false;
  }
  LegacyMeshSkin skin;
  skin.boneIndices.resize(uint64_t(mesh.vertexCount) * 2);
  skin.weights.resize(uint64_t(mesh.vertexCount) * 2);
  for (uint64_t v = 0; v < mesh.vertexCount; ++v) {
    for (int link = 0; link < 2; ++link) {
      skin.boneIndices[v * 2 + link] = r.readU8();
      skin.weights[v * 2 + link] = static_cast<float>(r.readU16() / 65535.0);
    }
  }
  mesh.skin = std::move(skin);
  return true;
}

bool readCloth(ByteReader& r, const std::array<uint32_t, 12>& words, LegacyMesh& mesh, std::string* error) {
  const uint32_t count = r.readU32();
  if (count == 0) return true;
  if (count > r.remaining() / 8) {
    setError(error, "BMS bad cloth count");
    return false;
  }
  LegacyMeshCloth cloth;
  cloth.weights.resize(count);
  cloth.fixed.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    cloth.weights[i] = r.readF32();
    cloth.fixed[i] = r.readU32() != 0;
  }
  r.seek(words[4]);
  const uint32_t edges = r.readU32();
  if (edges > 0) {
    if (edges > r.remaining() / 16) {
      setError(error, "BMS bad cloth edge count");
      return false;
    }
    cloth.edges.resize(edges);
    for (ClothEdge& edge : cloth.edges) {
      edge.vertexA = r.readU32();
      edge.vertexB = r.readU32();
      edge.value = r.readF32();
    }
    r.skip(uint64_t(edges) * 4);
    ClothParams params;
    params.first = r.readU32();
    for (float& v : params.values) v = r.readF32();
    params.last = r.readU32();
    cloth.params = params;
  }
  mesh.cloth = std::move(cloth);
  return true;
}

std::optional<LegacyMesh> read(Bytes bytes, std::string* error) {
  ByteReader r(bytes);
  if (!readSignature(r, "QKZVBMS", error)) return std::nullopt;
  std::array<uint32_t, 12> words;
  for (uint32_t& w : words) w = r.readU32();
  LegacyMesh mesh;
  r.skip(4);
  mesh.vertexFlags = r.readU32();
  r.skip(4);
  mesh.name = r.readString();
  mesh.materialName = r.readString();
  r.skip(4);

  r.seek(words[0]);
  mesh.vertexCount = r.readU32();
  if (!readVertices(r, mesh, error)) return std::nullopt;

  r.seek(words[1]);
  if (!readBonesAndSkin(r, mesh, error)) return std::nullopt;

  r.seek(words[3]);
  if (!readCloth(r, words, mesh, error)) return std::nullopt;

  r.seek(words[2]);
  const uint32_t faces = r.readU32();
  if (uint64_t(faces) * 3 > r.remaining() / 2) {
    setError(error, "BMS bad face count");
    return std::nullopt;
  }
  mesh.indices.resize(uint64_t(faces) * 3);
  for (uint16_t& index : mesh.indices) index = r.readU16();

  mesh.cellMesh = readCellMesh(r, words);

  r.seek(words[5]);
  for (float& b : mesh.bounds) b = r.readF32();

  if (!r.ok) {
    setError(error, "BMS truncated");
    return std::nullopt;
  }
  // Indices the consumers look positions up with must lie inside the mesh.
  for (uint16_t index : mesh.indices) {
    if (index >= mesh.vertexCount) {
      setError(error, "BMS bad face index");
      return std::nullopt;
    }
  }
  if (mesh.cloth) {
    const uint64_t clothVertices = mesh.cloth->weights.size();
    for (const ClothEdge& edge : mesh.cloth->edges) {
      if (edge.vertexA >= clothVertices || edge.vertexB >= clothVertices) {
        setError(error, "BMS bad cloth edge index");
        return std::nullopt;
      }
    }
  }
  return mesh;
}

}  // namespace

void readCellEdges(ByteReader& reader, bool extraByte, std::vector<CellEdge>& edges) {
  const uint32_t count = reader.readU32();
  if (count > reader.remaining() / 9) {
    reader.ok = false;
    return;
  }
  edges.reserve(edges.size() + count);
  for (uint32_t i = 0; i < count; ++i) {
    CellEdge edge;
    for (uint16_t& w : edge.words) w = reader.readU16();
    edge.value = reader.readU8();
    if (extraByte) reader.skip(1);
    edges.push_back(edge);
  }
}

std::optional<CellMesh> readCellMesh(ByteReader& reader, const std::array<uint32_t, 12>& headerWords) {
  if (headerWords[7] == 0) return std::nullopt;
  ByteReader& r = reader;
  r.seek(headerWords[7]);
  CellMesh cells;
  const uint32_t vertices = r.readU32();
  if (vertices > r.remaining() / 13) {
    r.ok = false;
    return std::nullopt;
  }
  cells.vertices.resize(uint64_t(vertices) * 3);
  for (uint64_t v = 0; v < vertices; ++v) {
    for (int i = 0; i < 3; ++i) cells.vertices[v * 3 + i] = r.readF32();
    r.skip(1);
  }
  const uint32_t cellCount = r.readU32();
  if (cellCount > r.remaining() / 8) {
    r.ok = false;
    return std::nullopt;
  }
  const bool extraCellByte = headerWords[11] & 2;
  cells.cells.resize(cellCount);
  for (auto& cell : cells.cells) {
    for (uint16_t& w : cell) w = r.readU16();
    if (extraCellByte) r.skip(1);
  }
  const bool extraEdgeByte = headerWords[11] & 1;
  readCellEdges(r, extraEdgeByte, cells.edgesA);
  readCellEdges(r, extraEdgeByte, cells.edgesB);
  if (!r.ok) return std::nullopt;
  return cells;
}

std::optional<LegacyMesh> readLegacyMesh(Bytes bytes, std::string* error) {
  return guardAllocation<std::optional<LegacyMesh>>(error, [&] { return read(bytes, error); });
}

}  // namespace vantrel::legacy
