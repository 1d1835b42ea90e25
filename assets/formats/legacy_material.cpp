#include "assets/formats/legacy_material.h"

#include <algorithm>
#include <utility>

namespace vantrel::legacy {

namespace {

constexpr uint32_t kExtraTexture = 0x2000;
// What the smallest material really takes: an empty name, four colours, two
// scalars, the flags, an empty texture name and three bytes.
constexpr uint64_t kSmallestMaterialBytes = 87;

std::optional<std::vector<LegacyMaterial>> read(Bytes bytes, std::string* error) {
  ByteReader r(bytes);
  if (!readSignature(r, "QKZVBMT", error)) return std::nullopt;
  const uint32_t count = r.readU32();
  if (count > r.remaining() / kMinMaterialBytes) {
    setError(error, "BMT bad count");
    return std::nullopt;
  }
  std::vector<LegacyMaterial> materials;
  materials.reserve(std::min<uint64_t>(count, r.remaining() / kSmallestMaterialBytes));
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    LegacyMaterial m;
    m.name = r.readString();
    for (Vec4& color : m.colors) color = readVec4(r);
    m.scalar0 = r.readF32();
    m.flags = r.readU32();
    m.textureName = r.readString();
    m.scalar1 = r.readF32();
    r.skip(2);
    m.textureIsFullPath = r.readU8() != 0;
    if (m.flags & kExtraTexture) {
      m.extraTextureName = r.readString();
      r.skip(4);
    }
    materials.push_back(std::move(m));
  }
  if (!r.ok) {
    setError(error, "BMT truncated");
    return std::nullopt;
  }
  return materials;
}

}  // namespace

std::optional<std::vector<LegacyMaterial>> readLegacyMaterials(Bytes bytes, std::string* error) {
  return guardAllocation<std::optional<std::vector<LegacyMaterial>>>(error,
                                                                     [&] { return read(bytes, error); });
}

}  // namespace vantrel::legacy
