// Test-only writers of the game's skeleton ("QKZVBSK"), animation ("QKZVBAN")
// and material ("QKZVBMT") files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy_bytes.h"

namespace vantrel::test {

struct BskBone {
  uint8_t kind = 0;
  std::string name;
  std::string parent;
  std::array<float, 4> rotation{0, 0, 0, 1};
  std::array<float, 3> translation{};
  std::array<float, 4> rotation2{0, 0, 0, 1};
  std::array<float, 3> translation2{};
  std::array<float, 4> rotation3{0, 0, 0, 1};
  std::array<float, 3> translation3{};
  std::vector<std::string> children;
};

// Marks: "boneCount", and per bone i "bone<i>" and "bone<i>.childCount".
LegacyBytes writeLegacySkeleton(const std::vector<BskBone>& bones,
                                const std::string& signature = "QKZVBSK 0102");

struct BanTrack {
  std::string bone;
  std::vector<std::array<float, 7>> keys;  // rotation x, y, z, w, translation x, y, z
};

struct BanClip {
  std::string signature = "QKZVBAN 0102";
  std::string name = "clip";
  uint32_t durationMs = 1000;
  uint32_t spareValue = 0;
  uint32_t flagWord = 1;
  std::vector<uint32_t> times;
  std::vector<BanTrack> tracks;
};

// Marks: "flagWord", "timeCount", "trackCount", and per track i "track<i>" and
// "track<i>.keyCount".
LegacyBytes writeLegacyAnimation(const BanClip& clip);

struct BmtMaterial {
  std::string name = "material";
  std::array<std::array<float, 4>, 4> colors{};
  float scalar0 = 0;
  uint32_t flags = 0;  // 0x2000 writes the extra texture name and 4 bytes
  std::string texture;
  float scalar1 = 0;
  uint8_t fullPath = 0;
  std::string extraTexture;
};

// Marks: "materialCount", and per material i "material<i>".
LegacyBytes writeLegacyMaterials(const std::vector<BmtMaterial>& materials,
                                 const std::string& signature = "QKZVBMT 0102");

}  // namespace vantrel::test
