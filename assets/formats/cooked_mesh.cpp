#include "assets/formats/cooked_mesh.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "assets/formats/pack_reader.h"
#include "core/file_bytes.h"

namespace vantrel::fx {
namespace {

constexpr char kMagic[4] = {'V', 'F', 'M', '1'};
constexpr size_t kHeaderBytes = 16;
constexpr uint64_t kVertexBytes = 20;

void fail(CookedMesh& mesh, std::string* error, std::string_view message) {
  mesh = CookedMesh{};
  if (error) error->assign(message);
}

CookedMesh parse(const uint8_t* data, size_t size, std::string* error) {
  CookedMesh mesh;
  if (size < 4 || std::memcmp(data, kMagic, 4) != 0) {
    fail(mesh, error, "bad vfm magic");
    return mesh;
  }
  uint32_t vertexCount = 0, indexCount = 0;
  float radius = 0;
  if (size >= kHeaderBytes) {
    std::memcpy(&vertexCount, data + 4, 4);
    std::memcpy(&radius, data + 8, 4);
    std::memcpy(&indexCount, data + 12, 4);
  }
  if (size < kHeaderBytes || size < kHeaderBytes + vertexCount * kVertexBytes + uint64_t(indexCount) * 2) {
    fail(mesh, error, "truncated vfm");
    return mesh;
  }
  const uint8_t* p = data + kHeaderBytes;
  mesh.vertices.resize(size_t(vertexCount) * 5);
  if (vertexCount) std::memcpy(mesh.vertices.data(), p, size_t(vertexCount) * kVertexBytes);
  p += size_t(vertexCount) * kVertexBytes;
  mesh.indices.resize(indexCount);
  if (indexCount) std::memcpy(mesh.indices.data(), p, size_t(indexCount) * 2);
  // The effect system draws the indices as they are: each must name a vertex.
  for (uint16_t index : mesh.indices)
    if (index >= vertexCount) {
      fail(mesh, error, "vfm index out of range");
      return mesh;
    }
  mesh.vertexCount = vertexCount;
  mesh.radius = radius;
  mesh.ok = true;
  return mesh;
}

}  // namespace

void writeCookedMesh(const CookedMesh& mesh, std::vector<uint8_t>& bytes) {
  actor::appendBytes(bytes, kMagic, 4);
  actor::appendU32(bytes, mesh.vertexCount);
  actor::appendF32(bytes, mesh.radius);
  actor::appendU32(bytes, uint32_t(mesh.indices.size()));
  actor::appendBytes(bytes, mesh.vertices.data(), mesh.vertices.size() * sizeof(float));
  actor::appendBytes(bytes, mesh.indices.data(), mesh.indices.size() * sizeof(uint16_t));
}

CookedMesh parseCookedMesh(const uint8_t* data, size_t size, std::string* error) {
  try {
    return parse(data, size, error);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  CookedMesh failed;
  fail(failed, error, actor::kOutOfMemory);
  return failed;
}

CookedMesh readCookedMesh(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, bytes)) {
    CookedMesh failed;
    if (error) *error = "cannot read " + path;
    return failed;
  }
  return parseCookedMesh(bytes.data(), bytes.size(), error);
}

}  // namespace vantrel::fx
