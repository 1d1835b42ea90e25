// Mesh files ("QKZVBMS"), and on success the body mesh splits and face groups.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "assets/formats/body_split.h"
#include "assets/formats/legacy_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::legacy;
  std::string error;
  const std::optional<LegacyMesh> mesh = readLegacyMesh(std::span<const uint8_t>(data, size), &error);
  if (!mesh) return 0;
  splitUpperArm(*mesh, ArmSplitParams{2.1, 0.2, 3.8});
  splitUpperTorso(*mesh);
  splitCalf(*mesh);
  buildMeshComponents(*mesh);
  return 0;
}
