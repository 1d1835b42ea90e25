#include "tests/support/object_pack_builder.h"

#include <algorithm>

namespace vantrel::test {

ObjectPackBuilder::ObjectPackBuilder(uint32_t packIndex, uint32_t stamp)
    : packIndex(packIndex), stamp(stamp) {
  const uint32_t quad = addMesh(4, {0, 1, 2, 0, 2, 3});
  const uint32_t triangle = addMesh(3, {0, 1, 2});
  const uint32_t colour = addTexture(4, 4, 0, 1, 8);                      // one ETC2 block
  const uint32_t streamed = addTexture(64, 64, 1, 7, 12, /*storage=*/1);  // a reference to stream in
  materials.push_back({.texture = int32_t(colour)});
  materials.push_back({.texture = -1, .flags = 1});
  parts.push_back({.mesh = quad, .material = 0, .lightmap = -1});
  parts.push_back({.mesh = triangle, .material = 1, .lightmap = int32_t(streamed)});
  models.push_back({.firstPart = 0, .partCount = 1});
  models.push_back({.firstPart = 1, .partCount = 1});
}

uint32_t ObjectPackBuilder::addMesh(uint32_t vertexCount, const std::vector<uint16_t>& indices) {
  const auto meshIndex = static_cast<uint32_t>(meshes.size());
  Mesh mesh;
  mesh.vertexOffset = static_cast<uint32_t>(vertexData.size());
  mesh.vertexCount = vertexCount;
  mesh.indexOffset = static_cast<uint32_t>(indexData.size() * 2);
  mesh.indexCount = static_cast<uint32_t>(indices.size());
  RecordWriter vertices;
  for (uint32_t v = 0; v < vertexCount; ++v) {
    const float position[3] = {float(v), float(meshIndex), 0.5f};
    for (int axis = 0; axis < 3; ++axis) {
      vertices.f32(position[axis]);
      mesh.boundsMin[axis] = v == 0 ? position[axis] : std::min(mesh.boundsMin[axis], position[axis]);
      mesh.boundsMax[axis] = v == 0 ? position[axis] : std::max(mesh.boundsMax[axis], position[axis]);
    }
    for (uint8_t b = 0; b < 16; ++b) vertices.u8(uint8_t(v * 16 + b));  // attributes
  }
  vertexData.insert(vertexData.end(), vertices.bytes().begin(), vertices.bytes().end());
  indexData.insert(indexData.end(), indices.begin(), indices.end());
  meshes.push_back(mesh);
  return meshIndex;
}

uint32_t ObjectPackBuilder::addTexture(uint16_t width, uint16_t height, uint8_t format, uint8_t mipCount,
                                       uint32_t dataSize, uint8_t storage) {
  Texture t;
  t.key = 0x7e000000u + static_cast<uint32_t>(textures.size());
  t.width = width;
  t.height = height;
  t.mipCount = mipCount;
  t.format = format;
  t.storage = storage;
  t.dataOffset = static_cast<uint32_t>(textureData.size());
  t.dataSize = dataSize;
  for (uint32_t i = 0; i < dataSize; ++i) textureData.push_back(uint8_t(0xA0 + i));
  textures.push_back(t);
  return static_cast<uint32_t>(textures.size() - 1);
}

void ObjectPackBuilder::addSkins() {
  for (uint32_t m = 0; m < models.size(); ++m) {
    Skeleton s;
    s.model = m;
    s.firstBone = static_cast<uint32_t>(bones.size());
    s.boneCount = std::min<uint32_t>(m + 2, 64);
    s.keyCount = 2;
    s.firstKey = static_cast<uint32_t>(keyTimes.size());
    s.durationMs = 1000;
    s.anchor = {0, 1, 0};
    keyTimes.push_back(0);
    keyTimes.push_back(500);
    for (uint32_t b = 0; b < s.boneCount; ++b) {
      Bone bone;
      bone.parent = int32_t(b) - 1;
      bone.restTranslation = {0, float(b), 0};
      bone.keyCount = 2;
      bone.firstWord = static_cast<uint32_t>(keyWords.size());
      for (int k = 0; k < 2; ++k) keyWords.insert(keyWords.end(), {0, 0, 0, 1});             // rotations
      for (int k = 0; k < 2; ++k) keyWords.insert(keyWords.end(), {0, float(b), float(k)});  // translations
      bones.push_back(bone);
    }
    skeletons.push_back(s);
  }
  for (uint32_t mesh = 0; mesh < meshes.size(); ++mesh) {
    skinRanges.push_back({mesh, static_cast<uint32_t>(skinData.size())});
    for (uint32_t v = 0; v < meshes[mesh].vertexCount; ++v) {
      const uint8_t record[8] = {0, 1, 0, 0, 255, 0, 0, 0};  // bones 0 and 1, full weight on the first
      skinData.insert(skinData.end(), record, record + 8);
    }
  }
}

void ObjectPackBuilder::addModel(uint32_t vertexCount) {
  std::vector<uint16_t> indices;
  for (uint32_t k = 0; k < 3 * (vertexCount / 3); ++k) indices.push_back(uint16_t(k));
  const uint32_t mesh = addMesh(vertexCount, indices);
  parts.push_back({.mesh = mesh, .material = 0});
  models.push_back({.firstPart = static_cast<uint32_t>(parts.size() - 1), .partCount = 1});
}

BuiltPackage ObjectPackBuilder::build() const {
  WorldPackageBuilder package(3);
  auto add = [&](const char* tag, std::vector<uint8_t> bytes, size_t count, bool optional) {
    if (omit.count(tag)) return;
    if (optional && bytes.empty() && !forceWrite.count(tag)) return;
    package.addSection(tag, std::move(bytes), static_cast<uint32_t>(count));
  };

  RecordWriter header;
  header.u32(packIndex).u32(stamp).u32(headerModelCount.value_or(static_cast<uint32_t>(models.size())));
  add("OPHD", header.take(), 0, false);

  RecordWriter w;
  for (const Model& m : models) w.u32(m.firstPart).u32(m.partCount).raw(m.rendererBytes.data(), 32);
  add("MODL", w.take(), models.size(), false);
  for (const Part& p : parts) w.u32(p.mesh).u32(p.material).i32(p.lightmap).u32(p.rendererWord);
  add("PART", w.take(), parts.size(), false);
  for (const Mesh& m : meshes) {
    w.u32(m.vertexOffset).u32(m.vertexCount).u32(m.indexOffset).u32(m.indexCount);
    for (float f : m.boundsMin) w.f32(f);
    for (float f : m.boundsMax) w.f32(f);
  }
  add("MESH", w.take(), meshes.size(), false);
  for (const Material& m : materials) {
    w.i32(m.texture).u32(m.flags).u32(m.rendererWord).u32(m.extIndex).raw(m.rendererBytes.data(), 32);
  }
  add("MATS", w.take(), materials.size(), false);
  for (const auto& record : materialExts) w.raw(record.data(), record.size());
  add("MEXT", w.take(), materialExts.size(), true);
  for (const Texture& t : textures) {
    w.u32(t.key).u16(t.width).u16(t.height).u8(t.mipCount).u8(t.format).u8(t.storage).u8(t.spare);
    w.u32(t.dataOffset).u32(t.dataSize);
  }
  add("TEXS", w.take(), textures.size(), true);
  add("VTXD", vertexData, 0, false);
  for (uint16_t index : indexData) w.u16(index);
  add("IDXD", w.take(), 0, false);
  add("TXDT", textureData, 0, true);

  for (const Skeleton& s : skeletons) {
    w.u32(s.model).u32(s.firstBone).u32(s.boneCount).u32(s.keyCount).u32(s.firstKey).u32(s.durationMs);
    for (float f : s.anchor) w.f32(f);
    w.f32(s.rendererValue).zeros(8);
  }
  add("SKEL", w.take(), skeletons.size(), true);
  for (const Bone& b : bones) {
    w.i32(b.parent);
    for (float f : b.restRotation) w.f32(f);
    for (float f : b.restTranslation) w.f32(f);
    for (float f : b.inverseBind) w.f32(f);
    w.u32(b.keyCount).u32(b.firstWord);
  }
  add("SBON", w.take(), bones.size(), true);
  for (uint32_t t : keyTimes) w.u32(t);
  add("SKCT", w.take(), keyTimes.size(), true);
  for (float f : keyWords) w.f32(f);
  add("SKCD", w.take(), 0, true);
  for (const SkinRange& r : skinRanges) w.u32(r.mesh).u32(r.offset);
  add("SKMS", w.take(), skinRanges.size(), true);
  add("SKNV", skinData, 0, true);

  for (const std::string& s : strings) package.addString(s);
  return package.build();
}

}  // namespace vantrel::test
