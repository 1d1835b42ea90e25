// The game's skeleton files (signature "QKZVBSK"): the bone list of a model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct LegacyBone {
  uint8_t kind = 0;
  std::string name;
  std::string parentName;  // the cook finds the parent by this name (not checked here)
  Vec4 rotation{};         // quaternion x, y, z, w relative to the parent
  Vec3 translation{};      // relative to the parent
  Vec4 rotation2{};
  Vec3 translation2{};
  Vec4 rotation3{};
  Vec3 translation3{};
  std::vector<std::string> childNames;
};

// The smallest bone record: a kind byte, two empty names, three rotations and
// translations and a child count of 0.
inline constexpr uint64_t kMinBoneBytes = 97;

// Reads a whole skeleton file image; fails with the signature message, "BSK bad
// count" or "BSK truncated".
std::optional<std::vector<LegacyBone>> readLegacySkeleton(Bytes bytes, std::string* error);

}  // namespace vantrel::legacy
