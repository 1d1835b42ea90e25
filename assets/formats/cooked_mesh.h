// Effect meshes (".vfm"): one small static triangle mesh for the effect
// system, found under "mesh/" by name. The cook writes them; the effect system
// reads them whole and builds its GPU buffers (position, then one texture
// coordinate) and uses `radius` as the mesh's extent.
//
// Layout, little-endian, no padding: "VFM1", uint32 vertexCount, float32
// radius, uint32 indexCount, vertexCount × 5 float32 (x, y, z, u, v), then
// indexCount × uint16 indices (a triangle list). Bytes after the indices are
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::fx {

struct CookedMesh {
  uint32_t vertexCount = 0;
  float radius = 0;
  std::vector<float> vertices;  // five per vertex, in file order
  std::vector<uint16_t> indices;
  bool ok = false;  // when false the other fields carry no meaning

  bool operator==(const CookedMesh&) const = default;
};

// Appends the file image: the magic, `vertexCount` as stored, `radius`, the
// number of indices, every vertex float, every index. Never fails.
void writeCookedMesh(const CookedMesh& mesh, std::vector<uint8_t>& bytes);

// Parses a file image. On failure `ok` is false and `error` (when given)
// receives "bad vfm magic", "truncated vfm", "vfm index out of range" (an index
// at or above vertexCount) or "out of memory".
CookedMesh parseCookedMesh(const uint8_t* data, size_t size, std::string* error);

// Reads the file whole and parses it; a file that cannot be read gives "cannot
// read " followed by the path.
CookedMesh readCookedMesh(const std::string& path, std::string* error);

}  // namespace vantrel::fx
