#include "tests/support/legacy_rig_writer.h"

namespace vantrel::test {

LegacyBytes writeLegacySkeleton(const std::vector<BskBone>& bones, const std::string& signature) {
  LegacyBytes b;
  b.signature(signature);
  b.mark("boneCount");
  b.u32(uint32_t(bones.size()));
  for (size_t i = 0; i < bones.size(); ++i) {
    const BskBone& bone = bones[i];
    const std::string name = "bone" + std::to_string(i);
    b.mark(name);
    b.u8(bone.kind).str(bone.name).str(bone.parent);
    for (float v : bone.rotation) b.f32(v);
    for (float v : bone.translation) b.f32(v);
    for (float v : bone.rotation2) b.f32(v);
    for (float v : bone.translation2) b.f32(v);
    for (float v : bone.rotation3) b.f32(v);
    for (float v : bone.translation3) b.f32(v);
    b.mark(name + ".childCount");
    b.u32(uint32_t(bone.children.size()));
    for (const std::string& child : bone.children) b.str(child);
  }
  return b;
}

LegacyBytes writeLegacyAnimation(const BanClip& clip) {
  LegacyBytes b;
  b.signature(clip.signature);
  b.u32(0x0BADF00D).u32(0x0BADF00D);
  b.str(clip.name).u32(clip.durationMs).u32(clip.spareValue);
  b.mark("flagWord");
  b.u32(clip.flagWord);
  b.mark("timeCount");
  b.u32(uint32_t(clip.times.size()));
  for (uint32_t t : clip.times) b.u32(t);
  b.mark("trackCount");
  b.u32(uint32_t(clip.tracks.size()));
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const std::string name = "track" + std::to_string(i);
    b.mark(name);
    b.str(clip.tracks[i].bone);
    b.mark(name + ".keyCount");
    b.u32(uint32_t(clip.tracks[i].keys.size()));
    for (const auto& key : clip.tracks[i].keys)
      for (float v : key) b.f32(v);
  }
  return b;
}

LegacyBytes writeLegacyMaterials(const std::vector<BmtMaterial>& materials, const std::string& signature) {
  LegacyBytes b;
  b.signature(signature);
  b.mark("materialCount");
  b.u32(uint32_t(materials.size()));
  for (size_t i = 0; i < materials.size(); ++i) {
    const BmtMaterial& m = materials[i];
    b.mark("material" + std::to_string(i));
    b.str(m.name);
    for (const auto& color : m.colors)
      for (float v : color) b.f32(v);
    b.f32(m.scalar0).u32(m.flags).str(m.texture).f32(m.scalar1).u8(0xAB).u8(0xCD).u8(m.fullPath);
    if (m.flags & 0x2000) b.str(m.extraTexture).u32(0xEEEEEEEE);
  }
  return b;
}

}  // namespace vantrel::test
