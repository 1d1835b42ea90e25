// The game's animation files (signature "QKZVBAN"): one clip with key times
// shared by all tracks and a track of rotation and translation keys per bone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/formats/byte_reader.h"

namespace vantrel::legacy {

struct AnimationTrack {
  std::string boneName;  // matched to the skeleton's bones by exact name
  uint32_t keyCount = 0;
  std::vector<float> rotations;     // quaternion x, y, z, w per key
  std::vector<float> translations;  // x, y, z per key
};

struct LegacyAnimation {
  std::string name;
  uint32_t durationMs = 0;
  uint32_t spareValue = 0;
  bool flag = false;            // the flag word equals 1
  std::vector<uint32_t> times;  // milliseconds; key i of every track belongs to times[i]
  std::vector<AnimationTrack> tracks;
};

// Reads a whole animation file image; fails with the signature message, "BAN bad
// time count", "BAN bad bone count" or "BAN truncated".
std::optional<LegacyAnimation> readLegacyAnimation(Bytes bytes, std::string* error);

}  // namespace vantrel::legacy
