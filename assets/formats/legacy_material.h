// The game's material files (signature "QKZVBMT"): the materials a model's
// meshes name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct LegacyMaterial {
  std::string name;              // what a mesh's materialName refers to
  std::array<Vec4, 4> colors{};  // r, g, b, a each, in file order
  float scalar0 = 0;
  uint32_t flags = 0;  // bit 13 (0x2000): an extra texture name follows
  std::string textureName;
  float scalar1 = 0;
  bool textureIsFullPath = false;  // else relative to the material file's folder
  std::string extraTextureName;
};

// The smallest material record.
inline constexpr uint64_t kMinMaterialBytes = 68;

// Reads a whole material file image; fails with the signature message, "BMT bad
// count" or "BMT truncated".
std::optional<std::vector<LegacyMaterial>> readLegacyMaterials(Bytes bytes, std::string* error);

}  // namespace vantrel::legacy
