// Skeleton, animation and material files: each input goes to all three readers.
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "assets/formats/legacy_animation.h"
#include "assets/formats/legacy_material.h"
#include "assets/formats/legacy_skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::legacy;
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  readLegacySkeleton(bytes, &error);
  readLegacyAnimation(bytes, &error);
  readLegacyMaterials(bytes, &error);
  return 0;
}
