// Test writer of object packs (world packages of kind 3). A default-made
// builder holds a small consistent pack: two models, two parts, two meshes with
// their vertices and indices, two materials and two textures with their data.
// `addSkins` adds a skeleton for each model and skin weights for each mesh.
// Every record is a plain value, so a test breaks exactly one field by changing
// it before `build`, or one byte of the built file through `BuiltPackage`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/world_package_builder.h"

namespace vantrel::test {

struct ObjectPackBuilder {
  struct Model {
    uint32_t firstPart = 0;
    uint32_t partCount = 0;
    std::array<uint8_t, 32> rendererBytes{};
  };
  struct Part {
    uint32_t mesh = 0;
    uint32_t material = 0;
    int32_t lightmap = -1;
    uint32_t rendererWord = 0;
  };
  struct Mesh {
    uint32_t vertexOffset = 0;  // bytes into VTXD
    uint32_t vertexCount = 0;
    uint32_t indexOffset = 0;  // bytes into IDXD
    uint32_t indexCount = 0;
    std::array<float, 3> boundsMin{};
    std::array<float, 3> boundsMax{};
  };
  struct Material {
    int32_t texture = -1;
    uint32_t flags = 0;
    uint32_t rendererWord = 0;
    uint32_t extIndex = 0;  // 0 none, else 1 + the MEXT record
    std::array<uint8_t, 32> rendererBytes{};
  };
  struct Texture {
    uint32_t key = 0;
    uint16_t width = 4;
    uint16_t height = 4;
    uint8_t mipCount = 1;
    uint8_t format = 0;
    uint8_t storage = 0;
    uint8_t spare = 0;
    uint32_t dataOffset = 0;  // bytes into TXDT
    uint32_t dataSize = 0;
  };
  struct Skeleton {
    uint32_t model = 0;
    uint32_t firstBone = 0;
    uint32_t boneCount = 1;
    uint32_t keyCount = 0;
    uint32_t firstKey = 0;
    uint32_t durationMs = 0;
    std::array<float, 3> anchor{};
    float rendererValue = 0;
  };
  struct Bone {
    int32_t parent = -1;
    std::array<float, 4> restRotation{0, 0, 0, 1};
    std::array<float, 3> restTranslation{};
    std::array<float, 12> inverseBind{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    uint32_t keyCount = 0;
    uint32_t firstWord = 0;  // into SKCD
  };
  struct SkinRange {
    uint32_t mesh = 0;
    uint32_t offset = 0;  // bytes into SKNV
  };

  // OPHD
  uint32_t packIndex;
  uint32_t stamp;
  std::optional<uint32_t> headerModelCount;  // the MODL count unless set

  std::vector<Model> models;
  std::vector<Part> parts;
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  std::vector<std::vector<uint8_t>> materialExts;  // MEXT records, the world renderer's layout
  std::vector<Texture> textures;
  std::vector<uint8_t> vertexData;    // VTXD, 28 bytes a vertex
  std::vector<uint16_t> indexData;    // IDXD
  std::vector<uint8_t> textureData;   // TXDT
  std::vector<Skeleton> skeletons;    // SKEL
  std::vector<Bone> bones;            // SBON
  std::vector<uint32_t> keyTimes;     // SKCT
  std::vector<float> keyWords;        // SKCD
  std::vector<SkinRange> skinRanges;  // SKMS
  std::vector<uint8_t> skinData;      // SKNV, 8 bytes a skinned vertex
  std::vector<std::string> strings;   // STRS

  // Sections left out of the file, by tag. Optional sections are written only
  // when they hold something (MEXT, TEXS and TXDT, the six skin sections).
  std::set<std::string> omit;
  // Sections written even when empty.
  std::set<std::string> forceWrite;

  explicit ObjectPackBuilder(uint32_t packIndex = 0, uint32_t stamp = 0x5eed0001);

  // Appends `vertexCount` vertices, the indices and a mesh record over them;
  // returns the mesh index.
  uint32_t addMesh(uint32_t vertexCount, const std::vector<uint16_t>& indices);
  // Appends a texture and `dataSize` bytes of data; returns its index.
  uint32_t addTexture(uint16_t width, uint16_t height, uint8_t format, uint8_t mipCount, uint32_t dataSize,
                      uint8_t storage = 0);
  // A skeleton for each model (model m has m + 2 bones, chained, with 2 keys)
  // and skin weights for each mesh.
  void addSkins();
  // Appends one model with one part over a mesh of `vertexCount` vertices.
  void addModel(uint32_t vertexCount);

  BuiltPackage build() const;
};

}  // namespace vantrel::test
