#include "assets/formats/legacy_skeleton.h"

#include <utility>

namespace vantrel::legacy {

namespace {

Vec3 readThree(ByteReader& r) {
  Vec3 v;
  for (float& c : v) c = r.readF32();
  return v;
}

std::optional<std::vector<LegacyBone>> read(Bytes bytes, std::string* error) {
  ByteReader r(bytes);
  if (!readSignature(r, "QKZVBSK", error)) return std::nullopt;
  const uint32_t count = r.readU32();
  if (count > r.remaining() / kMinBoneBytes) {
    setError(error, "BSK bad count");
    return std::nullopt;
  }
  std::vector<LegacyBone> bones;
  bones.reserve(count);
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    LegacyBone bone;
    bone.kind = r.readU8();
    bone.name = r.readString();
    bone.parentName = r.readString();
    bone.rotation = readVec4(r);
    bone.translation = readThree(r);
    bone.rotation2 = readVec4(r);
    bone.translation2 = readThree(r);
    bone.rotation3 = readVec4(r);
    bone.translation3 = readThree(r);
    const uint32_t children = r.readU32();
    if (children > r.remaining() / 4) {
      setError(error, "BSK truncated");
      return std::nullopt;
    }
    // Names are appended as read: an empty one is 4 bytes in the file, 32 in memory.
    for (uint32_t c = 0; c < children && r.ok; ++c) bone.childNames.push_back(r.readString());
    bones.push_back(std::move(bone));
  }
  if (!r.ok) {
    setError(error, "BSK truncated");
    return std::nullopt;
  }
  return bones;
}

}  // namespace

std::optional<std::vector<LegacyBone>> readLegacySkeleton(Bytes bytes, std::string* error) {
  return guardAllocation<std::optional<std::vector<LegacyBone>>>(error, [&] { return read(bytes, error); });
}

}  // namespace vantrel::legacy
