// Fuzz target: effect meshes (".vfm") over bytes. A mesh that reads is written
// back: the image must be the input up to the end of its indices, and every
// index must name a vertex.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/formats/cooked_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::fx;
  const CookedMesh mesh = parseCookedMesh(data, size, nullptr);
  if (!mesh.ok) return 0;
  for (uint16_t index : mesh.indices)
    if (index >= mesh.vertexCount) __builtin_trap();
  std::vector<uint8_t> image;
  writeCookedMesh(mesh, image);
  if (image.size() > size || std::memcmp(image.data(), data, image.size()) != 0) __builtin_trap();
  return 0;
}
