// Object packs: world packages of kind 3 that hold the static object models of
// the world (models, parts, meshes with their vertex and index data, materials,
// textures and, for animated objects, skeletons, animation keys and skin
// weights). `open` checks every cross-reference between the sections, so that
// after a successful open each record and range below may be read without
// further checks, on any thread. Records are views into the mapping; their
// fields are read with byte-copying little-endian loads, since the cook does not
// align vertex and index offsets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/formats/mapped_package.h"

namespace vantrel::world {

// Pack header (OPHD, 12 bytes).
struct ObjHeader {
  static constexpr uint32_t kSize = 12;
  const uint8_t* bytes;
  uint32_t packIndex() const { return loadU32(bytes); }  // position in the common package's list
  uint32_t stamp() const { return loadU32(bytes + 4); }  // cook stamp, as in the common package
  uint32_t modelCount() const { return loadU32(bytes + 8); }
};

// Model (MODL, 40 bytes): a range of parts, then 32 bytes of the world renderer.
struct ObjModel {
  static constexpr uint32_t kSize = 40;
  const uint8_t* bytes;
  uint32_t firstPart() const { return loadU32(bytes); }
  uint32_t partCount() const { return loadU32(bytes + 4); }
  const uint8_t* rendererBytes() const { return bytes + 8; }
};

// Part (PART, 16 bytes): one mesh drawn with one material.
struct ObjPart {
  static constexpr uint32_t kSize = 16;
  const uint8_t* bytes;
  uint32_t mesh() const { return loadU32(bytes); }
  uint32_t material() const { return loadU32(bytes + 4); }
  int32_t lightmap() const { return loadI32(bytes + 8); }  // texture index, -1 for none
  uint32_t rendererWord() const { return loadU32(bytes + 12); }
};

// Mesh (MESH, 40 bytes): a triangle list of 16-bit indices relative to the
// mesh's first vertex. The offsets are byte offsets, not aligned.
struct ObjMesh {
  static constexpr uint32_t kSize = 40;
  const uint8_t* bytes;
  uint32_t vertexOffset() const { return loadU32(bytes); }  // into VTXD
  uint32_t vertexCount() const { return loadU32(bytes + 4); }
  uint32_t indexOffset() const { return loadU32(bytes + 8); }  // into IDXD
  uint32_t indexCount() const { return loadU32(bytes + 12); }
  float boundsMin(int axis) const { return loadF32(bytes + 16 + 4 * axis); }
  float boundsMax(int axis) const { return loadF32(bytes + 28 + 4 * axis); }
};

// Vertex (VTXD, 28 bytes): the position, then 16 bytes of attributes that the
// world renderer's vertex layout reads.
struct ObjVertex {
  static constexpr uint32_t kSize = 28;
  const uint8_t* bytes;
  float position(int axis) const { return loadF32(bytes + 4 * axis); }
  const uint8_t* attributes() const { return bytes + 12; }
};

// Material (MATS, 48 bytes).
struct ObjMaterial {
  static constexpr uint32_t kSize = 48;
  const uint8_t* bytes;
  int32_t texture() const { return loadI32(bytes); }     // texture index, -1 for none
  uint32_t flags() const { return loadU32(bytes + 4); }  // bit 0: its own draw pass, skipped by ray queries
  uint32_t extIndex() const { return loadU32(bytes + 12); }  // 0 none, else 1 + the MEXT record
  const uint8_t* rendererBytes() const { return bytes + 16; }
};

// Texture (TEXS, 20 bytes). Format 0: 4x4 blocks of 8 bytes (ETC2), 1: 4x4
// blocks of 16 bytes (ETC2 with alpha), 3: 2 bytes a pixel, any other: 4 bytes a
// pixel. Storage 1: the data is a short reference by which the world renderer
// streams the texture in; any other value: the levels, largest first.
struct ObjTexture {
  static constexpr uint32_t kSize = 20;
  const uint8_t* bytes;
  uint32_t key() const { return loadU32(bytes); }
  uint16_t width() const { return loadU16(bytes + 4); }
  uint16_t height() const { return loadU16(bytes + 6); }
  uint8_t mipCount() const { return bytes[8]; }
  uint8_t format() const { return bytes[9]; }
  uint8_t storage() const { return bytes[10]; }
  uint32_t dataOffset() const { return loadU32(bytes + 12); }  // into TXDT
  uint32_t dataSize() const { return loadU32(bytes + 16); }
};

// Skeleton (SKEL, 48 bytes); records are sorted by model, strictly ascending.
struct ObjSkeleton {
  static constexpr uint32_t kSize = 48;
  const uint8_t* bytes;
  uint32_t model() const { return loadU32(bytes); }
  uint32_t firstBone() const { return loadU32(bytes + 4); }
  uint32_t boneCount() const { return loadU32(bytes + 8); }  // 1 to 64
  uint32_t keyCount() const { return loadU32(bytes + 12); }
  uint32_t firstKey() const { return loadU32(bytes + 16); }  // into SKCT
  // The animation time wraps at this many milliseconds. 0 with keys is left to
  // the renderer (it shows the rest pose; never take a modulo by it).
  uint32_t durationMs() const { return loadU32(bytes + 20); }
  float anchor(int axis) const { return loadF32(bytes + 24 + 4 * axis); }  // model space
  float rendererValue() const { return loadF32(bytes + 36); }
};

// Bone (SBON, 88 bytes).
struct ObjBone {
  static constexpr uint32_t kSize = 88;
  const uint8_t* bytes;
  int32_t parent() const { return loadI32(bytes); }  // -1 root, else an earlier bone of the skeleton
  float restRotation(int i) const { return loadF32(bytes + 4 + 4 * i); }  // quaternion x, y, z, w
  float restTranslation(int axis) const { return loadF32(bytes + 20 + 4 * axis); }
  float inverseBind(int row, int column) const { return loadF32(bytes + 32 + 16 * row + 4 * column); }
  uint32_t keyCount() const { return loadU32(bytes + 80); }  // at most the skeleton's
  // Into SKCD: keyCount rotations of 4 floats, then keyCount translations of 3.
  uint32_t firstWord() const { return loadU32(bytes + 84); }
};

// Skin range (SKMS, 8 bytes); sorted by mesh, strictly ascending.
struct ObjSkinRange {
  static constexpr uint32_t kSize = 8;
  const uint8_t* bytes;
  uint32_t mesh() const { return loadU32(bytes); }
  uint32_t offset() const { return loadU32(bytes + 4); }  // into SKNV, one 8-byte record a vertex
};

// A model's skeleton with the data its pose is computed from.
struct SkeletonView {
  const uint8_t* skeletonBytes = nullptr;  // the ObjSkeleton
  const uint8_t* firstBone = nullptr;      // its first ObjBone in SBON
  const uint8_t* firstKeyTime = nullptr;   // its first key time in SKCT
  const uint8_t* keyWords = nullptr;       // the start of SKCD

  ObjSkeleton skeleton() const { return {skeletonBytes}; }
  ObjBone bone(uint32_t b) const { return {firstBone + uint64_t(b) * ObjBone::kSize}; }
  uint32_t keyTime(uint32_t k) const { return loadU32(firstKeyTime + uint64_t(k) * 4); }
  float word(uint32_t w) const { return loadF32(keyWords + uint64_t(w) * 4); }
};

class ObjectPack {
 public:
  static constexpr uint32_t kMaxBones = 64;

  ObjectPack() = default;
  ObjectPack(const ObjectPack&) = delete;
  ObjectPack& operator=(const ObjectPack&) = delete;

  // Opens the file as a package of kind 3 and checks it against the expected
  // position in the pack list and cook stamp. On failure `error` (when given)
  // receives the message, ": " and the path, the pack is closed with every
  // pointer and count cleared, and false is returned. Broken skin data is not a
  // failure: the pack opens without skins.
  bool open(const std::string& path, uint32_t packIndex, uint32_t stamp, std::string* error);
  // The same over bytes held in memory; `name` stands in for the path.
  bool openBytes(std::vector<uint8_t> bytes, const std::string& name, uint32_t packIndex, uint32_t stamp,
                 std::string* error);
  void close();

  // The skeleton of a model (binary search over SKEL); false without one.
  bool skeletonOf(uint32_t model, SkeletonView* out) const;
  // The first 8-byte skin record of a mesh (binary search over SKMS), or null.
  const uint8_t* skinOf(uint32_t mesh) const;

  const MappedPackage& package() const { return package_; }
  bool isOpen() const { return package_.isOpen(); }
  uint64_t size() const { return package_.size(); }
  std::string_view string(uint32_t offset) const { return package_.string(offset); }
  void touchPages() const { package_.touchPages(); }

  // Records by index; the index must be below the matching count.
  ObjModel model(uint32_t i) const { return {models_ + uint64_t(i) * ObjModel::kSize}; }
  ObjPart part(uint32_t i) const { return {parts_ + uint64_t(i) * ObjPart::kSize}; }
  ObjMesh mesh(uint32_t i) const { return {meshes_ + uint64_t(i) * ObjMesh::kSize}; }
  ObjMaterial material(uint32_t i) const { return {materials_ + uint64_t(i) * ObjMaterial::kSize}; }
  ObjTexture texture(uint32_t i) const { return {textures_ + uint64_t(i) * ObjTexture::kSize}; }
  ObjSkeleton skeleton(uint32_t i) const { return {skeletons_ + uint64_t(i) * ObjSkeleton::kSize}; }
  ObjSkinRange skinRange(uint32_t i) const { return {skinRanges_ + uint64_t(i) * ObjSkinRange::kSize}; }
  // A mesh's vertex v (below its vertexCount) and index k (below its indexCount).
  ObjVertex vertex(const ObjMesh& m, uint32_t v) const {
    return {vertices_ + m.vertexOffset() + uint64_t(v) * ObjVertex::kSize};
  }
  uint16_t index(const ObjMesh& m, uint32_t k) const {
    return loadU16(indices_ + m.indexOffset() + uint64_t(k) * 2);
  }
  const uint8_t* textureData(const ObjTexture& t) const { return textureBytes_ + t.dataOffset(); }

  // Sections, in place; null (and counts 0) when absent or while closed.
  const uint8_t* meshes() const { return meshes_; }
  const uint8_t* parts() const { return parts_; }
  const uint8_t* models() const { return models_; }
  const uint8_t* materials() const { return materials_; }
  const uint8_t* materialExtensions() const { return materialExts_; }  // MEXT: the world renderer's
  const uint8_t* textures() const { return textures_; }
  const uint8_t* vertices() const { return vertices_; }
  const uint8_t* indices() const { return indices_; }
  const uint8_t* textureBytes() const { return textureBytes_; }
  uint32_t meshCount() const { return meshCount_; }
  uint32_t partCount() const { return partCount_; }
  uint32_t modelCount() const { return modelCount_; }
  uint32_t materialCount() const { return materialCount_; }
  uint32_t textureCount() const { return textureCount_; }
  uint32_t materialExtCount() const { return materialExtCount_; }
  uint32_t vertexBytes() const { return vertexBytes_; }
  uint32_t indexBytes() const { return indexBytes_; }
  uint32_t textureDataBytes() const { return textureDataBytes_; }

  const uint8_t* skeletons() const { return skeletons_; }
  const uint8_t* bones() const { return bones_; }
  const uint8_t* keyTimes() const { return keyTimes_; }
  const uint8_t* keyWords() const { return keyWords_; }
  const uint8_t* skinRanges() const { return skinRanges_; }
  // SKNV: one 8-byte record a skinned vertex, of the world renderer's layout.
  // Its bone indices are not checked here; the renderer clamps them.
  const uint8_t* skinRecords() const { return skinRecords_; }
  uint32_t skeletonCount() const { return skeletonCount_; }
  uint32_t boneCount() const { return boneCount_; }
  uint32_t keyTimeCount() const { return keyTimeCount_; }
  uint32_t keyWordCount() const { return keyWordCount_; }
  uint32_t skinRangeCount() const { return skinRangeCount_; }
  uint32_t skinRecordCount() const { return skinRecordCount_; }

 private:
  bool check(const std::string& path, uint32_t packIndex, uint32_t stamp, std::string* error);
  bool checkMeshes(const std::string& path, std::string* error);
  void resolveSkins();
  bool skinsBroken() const;
  void clearSkins();
  void clearSections();
  bool fail(const char* message, const std::string& path, std::string* error);

  MappedPackage package_;
  const uint8_t* meshes_ = nullptr;
  const uint8_t* parts_ = nullptr;
  const uint8_t* models_ = nullptr;
  const uint8_t* materials_ = nullptr;
  const uint8_t* materialExts_ = nullptr;
  const uint8_t* textures_ = nullptr;
  const uint8_t* vertices_ = nullptr;
  const uint8_t* indices_ = nullptr;
  const uint8_t* textureBytes_ = nullptr;
  uint32_t meshCount_ = 0;
  uint32_t partCount_ = 0;
  uint32_t modelCount_ = 0;
  uint32_t materialCount_ = 0;
  uint32_t textureCount_ = 0;
  uint32_t materialExtCount_ = 0;
  uint32_t vertexBytes_ = 0;
  uint32_t indexBytes_ = 0;
  uint32_t textureDataBytes_ = 0;
  const uint8_t* skeletons_ = nullptr;
  const uint8_t* bones_ = nullptr;
  const uint8_t* keyTimes_ = nullptr;
  const uint8_t* keyWords_ = nullptr;
  const uint8_t* skinRanges_ = nullptr;
  const uint8_t* skinRecords_ = nullptr;
  uint32_t skeletonCount_ = 0;
  uint32_t boneCount_ = 0;
  uint32_t keyTimeCount_ = 0;
  uint32_t keyWordCount_ = 0;
  uint32_t skinRangeCount_ = 0;
  uint32_t skinRecordCount_ = 0;
  uint32_t skinRecordBytes_ = 0;
};

}  // namespace vantrel::world
